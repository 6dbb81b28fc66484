// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGHUP and SIGINT close the window through a self-pipe, without disturbing the code
// they interrupt; one that comes before there is an application is kept for it; nothing is left
// behind once the program is done with them.
#include "TerminationSignals.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

namespace lirabel {
namespace {

int openFileCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

void (*currentHandler(int sig))(int) {
    struct sigaction action {};
    sigaction(sig, nullptr, &action);
    return action.sa_handler;
}

TEST(TerminationSignals, ASignalBeforeTheApplicationIsKeptAndEachClosesOnceAtTheNextPump) {
    TerminationSignals handling;
    EXPECT_FALSE(handling.received());
    // More signals than the pipe holds (64 KiB): once it is full the handler's write fails, and
    // the code a signal interrupts must still find errno as it left it.
    constexpr int sent = 70000;
    constexpr int kinds[] = {SIGTERM, SIGHUP, SIGINT};
    for (int i = 0; i < sent; ++i) {
        errno = ENOTTY;
        std::raise(kinds[i % 3]);
        ASSERT_EQ(errno, ENOTTY) << "after signal " << i;
    }
    EXPECT_TRUE(handling.received()) << "kept while there is no application yet";

    int argc = 1;
    char name[] = "app_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int closes = 0;
    handling.listen([&closes] { ++closes; });
    EXPECT_EQ(closes, 0) << "the close waits for the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1) << "the signals that came before, once";
    for (const int sig : kinds) {
        std::raise(sig);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(closes, 4);
    handling.stopListening();
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 4) << "no close once the program is ending";
}

TEST(TerminationSignals, AtTheEndTheDefaultHandlersAreBackAndThePipeIsClosed) {
    int argc = 1;
    char name[] = "app_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const int before = openFileCount();
    {
        TerminationSignals handling;
        handling.listen([] {});
        EXPECT_EQ(openFileCount(), before + 2);
        for (const int sig : {SIGTERM, SIGHUP, SIGINT}) EXPECT_NE(currentHandler(sig), SIG_DFL) << sig;
    }
    EXPECT_EQ(openFileCount(), before);
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) EXPECT_EQ(currentHandler(sig), SIG_DFL) << sig;
}

TEST(TerminationSignals, ASignalTheCallerIgnoresStaysIgnoredThroughoutAndAfter) {
    // As nohup leaves SIGHUP, and a shell SIGINT for a job it starts in the background.
    for (const int ignored : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(ignored);
        std::signal(ignored, SIG_IGN);
        {
            TerminationSignals handling;
            EXPECT_EQ(currentHandler(ignored), SIG_IGN);
            EXPECT_NE(currentHandler(SIGTERM), SIG_IGN) << "the others are still handled";
            EXPECT_NE(currentHandler(SIGTERM), SIG_DFL);
            std::raise(ignored);
            EXPECT_FALSE(handling.received()) << "an ignored signal is no request to close";
            std::raise(SIGTERM);
            EXPECT_TRUE(handling.received());
        }
        EXPECT_EQ(currentHandler(ignored), SIG_IGN) << "still ignored once the program is done";
        EXPECT_EQ(currentHandler(SIGTERM), SIG_DFL);
        std::signal(ignored, SIG_DFL);
    }
}

} // namespace
} // namespace lirabel
