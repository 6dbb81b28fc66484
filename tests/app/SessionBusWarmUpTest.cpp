// SPDX-License-Identifier: GPL-3.0-or-later
// The session bus connected on a thread of its own once the application object exists, on a
// private bus whose every client the test can count.
#include "SessionBusWarmUp.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A bus daemon of the test's own, named as the session bus for as long as it lives.
class PrivateBus {
public:
    PrivateBus() {
        char pattern[] = "/tmp/lirabel-bus-XXXXXX";
        folder_ = mkdtemp(pattern);
        const std::string socket = folder_ + "/bus";
        const std::string address = "--address=unix:path=" + socket;
        const char* argv[] = {"dbus-daemon", "--session", "--nofork", address.c_str(), nullptr};
        if (posix_spawnp(&pid_, "dbus-daemon", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        for (int i = 0; pid_ && i < 500 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
    }
    ~PrivateBus() {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (pid_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(folder_);
    }
    bool running() const { return pid_ != 0; }

private:
    std::string folder_;
    pid_t pid_ = 0;
};

// The clients on the bus other than the one asking.
int otherClients(const QString& probeName) {
    QDBusConnection probe = QDBusConnection::connectToBus(QDBusConnection::SessionBus, probeName);
    int clients = -1;
    if (probe.isConnected()) {
        clients = 0;
        const QString self = probe.baseService();
        for (const QString& name : probe.interface()->registeredServiceNames().value())
            if (name.startsWith(QLatin1Char(':')) && name != self) ++clients;
    }
    QDBusConnection::disconnectFromBus(probeName);
    return clients;
}

TEST(SessionBusWarmUp, TheApplicationFindsTheBusConnectedAndAGoneWarmUpStartsNothing) {
    const PrivateBus bus;
    ASSERT_TRUE(bus.running()) << "dbus-daemon could not be started";
    int argc = 1;
    char name[] = "session_bus_warm_up_test";
    char* argv[] = {name, nullptr};

    // A warm-up gone before any application object: the application that follows starts nothing
    // (the start routine outlives it and must not reach it).
    { const lirabel::SessionBusWarmUp gone; }
    {
        const QCoreApplication app(argc, argv);
        EXPECT_EQ(otherClients(QStringLiteral("probe-1")), 0);
    }

    // The application object starts the connection; nothing else here asks for the session bus.
    lirabel::SessionBusWarmUp warmUp;
    const QCoreApplication app(argc, argv);
    warmUp.wait();
    EXPECT_EQ(otherClients(QStringLiteral("probe-2")), 1);
    EXPECT_TRUE(QDBusConnection::sessionBus().isConnected());
}

} // namespace
