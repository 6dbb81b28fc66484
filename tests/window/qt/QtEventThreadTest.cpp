// SPDX-License-Identifier: GPL-3.0-or-later
// The event thread as Qt runs it for the microphone: a call posted from another thread runs on the
// event thread, in the order posted, only once the loop runs; what is still queued when its object
// goes is never run; the one-shot timers fire once and not after a stop; and the microphone's input
// can be destroyed while its capture thread is busy posting.
#include "FakePlatform.h"
#include "PlayerTone.h"

#include "options/ListenChoices.h"
#include "window/qt/MicrophoneInput.h"
#include "window/qt/QtEventThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace lirabel::test {
namespace {

constexpr int patienceMs = 20'000;

TEST(QtEventThread, CallsPostedFromAnotherThreadRunOnTheEventThreadInOrder) {
    window::QtEventThread events;
    constexpr int count = 2'000;
    std::vector<int> ran;
    std::atomic<int> offThread{0};
    QThread* const eventThread = QThread::currentThread();
    std::thread poster([&] {
        for (int i = 0; i < count; ++i)
            events.post([&, i] {
                if (QThread::currentThread() != eventThread) ++offThread;
                ran.push_back(i);
            });
    });
    poster.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs inside post";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == count; }, patienceMs));
    EXPECT_EQ(offThread, 0);
    for (int i = 0; i < count; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST(QtEventThread, WhatIsStillQueuedWhenItGoesNeverRuns) {
    int ran = 0;
    {
        window::QtEventThread events;
        std::thread poster([&] {
            for (int i = 0; i < 100; ++i) events.post([&] { ++ran; });
        });
        poster.join();
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, 0);
}

TEST(QtEventThread, AOneShotFiresOnceNotEarlyAndNeverAfterItsStop) {
    window::QtEventThread events;
    int stopped = 0, fired = 0, later = 0;
    QElapsedTimer clock;
    qint64 firedAt = -1;
    auto a = events.oneShot(40, EventThread::Precision::precise, [&] { ++stopped; });
    auto b = events.oneShot(60, EventThread::Precision::precise, [&] {
        ++fired;
        firedAt = clock.elapsed();
    });
    auto c = events.oneShot(150, EventThread::Precision::coarse, [&] { ++later; });
    clock.start();
    a->start();
    b->start();
    c->start();
    a->stop();
    // Started again before it fires: it fires once, its interval after the latest start.
    b->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return later == 1; }, patienceMs));
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(fired, 1);
    EXPECT_GE(firedAt, 60);
    EXPECT_EQ(later, 1);
}

// A capture thread that keeps handing over loud and quiet blocks and reports as fast as it can,
// until its handle is dropped (which joins it).
class BusyCapture final : public platform::Microphone {
public:
    BusyCapture(Samples samples, Report report, std::atomic<int>& blocks)
        : samples_(std::move(samples)), report_(std::move(report)), blocks_(blocks),
          thread_([this] { run(); }) {}
    ~BusyCapture() override {
        stop_ = true;
        thread_.join();
    }
    BusyCapture(const BusyCapture&) = delete;
    BusyCapture& operator=(const BusyCapture&) = delete;
    platform::MicrophoneStatus status() const override { return platform::MicrophoneStatus::ready; }

private:
    void run() {
        report_(platform::MicrophoneStatus::ready);
        PlayerTone tone;
        std::vector<float> block(240);
        double endMs = 0.0;
        for (int n = 0; !stop_; ++n) {
            tone.fill(block, (n / 8) % 2 == 0 ? 69 : -1);
            endMs += 5.0;
            samples_(block, endMs);
            if (n % 16 == 0) report_(platform::MicrophoneStatus::ready);
            ++blocks_;
        }
    }
    Samples samples_;
    Report report_;
    std::atomic<int>& blocks_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The input goes while its capture thread is posting: the capture is joined before the object its
// calls are queued on goes, and none of them runs afterwards.
TEST(MicrophoneInput, CanBeDestroyedWhileItsCaptureThreadStillPosts) {
    TestApp t;
    t.profile.set("Listen", "Microphone", "1");
    t.load();
    std::atomic<int> blocks{0};
    int afterEvents = 0;
    int markChanges = 0;
    auto input = std::make_unique<window::MicrophoneInput>(
        t.app,
        [&blocks](platform::Microphone::Samples samples, platform::Microphone::Report report,
                  bool record) -> std::unique_ptr<platform::Microphone> {
            if (!record) return nullptr;
            return std::make_unique<BusyCapture>(std::move(samples), std::move(report), blocks);
        },
        [] { return 0.0; }, [&] { ++afterEvents; });
    input->onMarkChange([&] { ++markChanges; });
    input->follow();
    ASSERT_TRUE(input->listening());
    ASSERT_TRUE(QTest::qWaitFor([&] { return afterEvents > 3 && markChanges > 3; }, patienceMs));
    // Still posting as it goes.
    const int before = blocks;
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocks > before + 100; }, patienceMs));
    input.reset();
    const int events = afterEvents, marks = markChanges;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(afterEvents, events);
    EXPECT_EQ(markChanges, marks);
    EXPECT_FALSE(t.app.ownNote) << "the listener let go of the model";
}

} // namespace
} // namespace lirabel::test
