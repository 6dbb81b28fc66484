// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtEventPlatform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using lirabel::platform::QtEventPlatform;

TEST(QtEventPlatformFallback, AnswersFromTheTrackedState) {
    QtEventPlatform platform;
    ASSERT_FALSE(platform.liveQueries()) << "offscreen has no X server to ask";

    EXPECT_FALSE(platform.keyIsDown(67));
    platform.trackKey(67, true);
    platform.trackKey(49, true);
    EXPECT_TRUE(platform.keyIsDown(67));
    EXPECT_TRUE(platform.keyIsDown(49));
    EXPECT_FALSE(platform.keyIsDown(97)) << "the digit row and the pad stay apart";
    EXPECT_FALSE(platform.keyIsDown(68));
    EXPECT_FALSE(platform.keyIsDown(1)) << "a key is not the mouse button";

    // The state lasts across waits and pumps until the window reports the release.
    platform.pumpEvents();
    platform.waitMs(0);
    EXPECT_TRUE(platform.keyIsDown(67));
    platform.trackKey(67, false);
    EXPECT_FALSE(platform.keyIsDown(67));
    EXPECT_TRUE(platform.keyIsDown(49));

    platform.trackLeftButton(true);
    EXPECT_TRUE(platform.keyIsDown(1));
    platform.trackLeftButton(false);
    EXPECT_FALSE(platform.keyIsDown(1));
}

TEST(QtEventPlatformFallback, LosingTheKeyboardLetsEveryKeyGo) {
    // A release that happens in another window never reaches ours; a note held by such a key
    // must still end.
    QtEventPlatform platform;
    platform.trackKey(39, true);
    platform.trackKey(32, true);
    platform.trackLeftButton(true);
    platform.forgetTrackedState();
    for (const int code : {39, 32, 1}) EXPECT_FALSE(platform.keyIsDown(code)) << code;
    platform.trackKey(39, true);
    EXPECT_TRUE(platform.keyIsDown(39)) << "tracking goes on afterwards";
}

TEST(QtEventPlatformFallback, IgnoresCodesOutsideTheTable) {
    QtEventPlatform platform;
    platform.trackKey(0, true); // a key with no code
    platform.trackKey(-5, true);
    platform.trackKey(256, true);
    platform.trackKey(100000, true);
    for (const int code : {0, -5, 256, 100000}) EXPECT_FALSE(platform.keyIsDown(code)) << code;
    EXPECT_FALSE(platform.keyIsDown(1)) << "code 0 must not reach the mouse button";
}

// Runs a function when a posted event reaches it.
class Handler final : public QObject {
public:
    static constexpr auto type = static_cast<QEvent::Type>(QEvent::User + 1);
    explicit Handler(std::function<void()> onEvent) : onEvent_(std::move(onEvent)) {}

    bool event(QEvent* event) override {
        if (event->type() != type) return QObject::event(event);
        onEvent_();
        return true;
    }
    void post() { QCoreApplication::postEvent(this, new QEvent(type)); }

private:
    std::function<void()> onEvent_;
};

TEST(QtEventPlatformPump, RunsTheHookThenThePendingEvents) {
    QtEventPlatform platform;
    std::vector<std::string> log;
    platform.setBeforePump([&] { log.push_back("hook"); });
    Handler first([&] { log.push_back("first"); });
    Handler second([&] { log.push_back("second"); });
    first.post();
    second.post();

    platform.pumpEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"hook", "first", "second"}));

    platform.pumpEvents(); // nothing left to deliver twice
    EXPECT_EQ(log, (std::vector<std::string>{"hook", "first", "second", "hook"}));
}

TEST(QtEventPlatformPump, NestedHandlersRunToTheirEndInsideThePump) {
    QtEventPlatform platform;
    std::vector<std::string> log;
    Handler inner([&] { log.push_back("inner"); });
    // Like a command started from a pump that loops and pumps itself.
    Handler outer([&] {
        log.push_back("outer begins");
        inner.post();
        platform.pumpEvents();
        log.push_back("outer ends");
    });
    outer.post();

    platform.pumpEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner", "outer ends"}));
}

// A wait for input runs the events as they come; a key or mouse event reaching the window (which
// ends the poll pass) ends it with the time it had left, anything else leaves it to its end.
TEST(QtEventPlatformWait, AKeyEventEndsTheWaitOnceHandled) {
    QtEventPlatform platform;
    std::vector<std::string> log;
    Handler other([&] { log.push_back("repaint"); });
    Handler key([&] {
        platform.endPollPass(); // what the window does for every key and mouse event
        log.push_back("key");
    });
    QTimer::singleShot(5, &other, [&] { other.post(); });
    QTimer::singleShot(30, &key, [&] { key.post(); });
    const auto start = std::chrono::steady_clock::now();
    const int left = platform.waitForInput(5000);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(log, (std::vector<std::string>{"repaint", "key"}));
    EXPECT_GT(left, 2500) << "the wait went on after the key";
    EXPECT_LE(left, 5000);
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
}

TEST(QtEventPlatformWait, WithoutInputItLastsItsWholeTime) {
    QtEventPlatform platform;
    int others = 0;
    Handler other([&] { ++others; });
    QTimer::singleShot(5, &other, [&] { other.post(); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform.waitForInput(60), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_EQ(others, 1) << "other events run during the wait and do not end it";
    // A key event seen outside a wait does not end the next one early.
    platform.endPollPass();
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(platform.waitForInput(20), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(20));
}

class PaintCounter final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(QtEventPlatformPump, PaintsWhatWasUpdated) {
    QtEventPlatform platform;
    PaintCounter widget;
    widget.resize(80, 40);
    widget.show();
    for (int i = 0; i < 20 && widget.paints == 0; ++i) {
        platform.pumpEvents();
        platform.waitMs(5);
    }
    ASSERT_GT(widget.paints, 0) << "the widget never painted after show()";

    // A command changes a look, pumps once and then waits: the change must be on screen by then.
    const int before = widget.paints;
    widget.update();
    platform.pumpEvents();
    EXPECT_GT(widget.paints, before);
}

} // namespace
