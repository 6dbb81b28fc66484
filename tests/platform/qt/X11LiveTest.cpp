// SPDX-License-Identifier: GPL-3.0-or-later
// The live key state against a real X server: a private Xvfb, driven through XTEST by xdotool the
// way a person's keyboard and mouse drive the server. Skipped where Xvfb or xdotool is missing.

#include "XvfbServer.h"
#include "platform/qt/KeyCodes.h"
#include "platform/qt/QtEventPlatform.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using lirabel::platform::QtEventPlatform;
using lirabel::platform::virtualKeyCode;

std::string skipReason;

class X11Environment final : public testing::Environment {
public:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            skipReason = "Xvfb is not installed";
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            skipReason = "xdotool is not installed";
            return;
        }
        // Started before the application, whose threads must not see a fork.
        if (!server_.start()) {
            skipReason = server_.error();
            return;
        }
        setenv("DISPLAY", server_.display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    lirabel::test::XvfbServer server_;
    int argc_ = 1;
    char name_[32] = "platform_qt_x11_live_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new X11Environment);

bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool isModifier(int qtKey) {
    return qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt ||
           qtKey == Qt::Key_Meta || qtKey == Qt::Key_NumLock;
}

// Records the codes of the key events it is handed, as the drill window's handlers would see them.
class KeyWindow final : public QRasterWindow {
public:
    std::vector<int> presses;
    std::vector<int> releases;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!event->isAutoRepeat() && !isModifier(event->key())) presses.push_back(virtualKeyCode(*event));
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (!event->isAutoRepeat() && !isModifier(event->key())) releases.push_back(virtualKeyCode(*event));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    }
};

class LiveX11 : public testing::Test {
protected:
    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        platform_ = std::make_unique<QtEventPlatform>();
        ASSERT_TRUE(platform_->liveQueries());
        window_ = std::make_unique<KeyWindow>();
        window_->setGeometry(0, 0, 200, 200);
        window_->show();
        window_->requestActivate();
        ASSERT_TRUE(pumpUntil([&] { return window_->isActive(); })) << "the window never got the focus";
        // The pointer rests outside the window, so button presses reach no handler.
        ASSERT_TRUE(xdotool({"mousemove", "900", "700"}));
    }

    // Pumps like a command loop until the condition holds; false after a few seconds.
    bool pumpUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            platform_->pumpEvents();
            platform_->waitMs(5);
        }
        return true;
    }

    QtEventPlatform& platform() { return *platform_; }
    KeyWindow& window() { return *window_; }

    // Made in SetUp: without a server there is no application to make them on.
    std::unique_ptr<QtEventPlatform> platform_;
    std::unique_ptr<KeyWindow> window_;
};

TEST_F(LiveX11, KeySeenDownAndUpBeforeItsEventsAreHandled) {
    platform().pumpEvents();
    platform().waitMs(10);
    EXPECT_FALSE(platform().keyIsDown(67));

    // Pressed while the event thread is busy; the tick then waits and polls without pumping.
    ASSERT_TRUE(xdotool({"keydown", "c"}));
    platform().waitMs(50);
    EXPECT_TRUE(platform().keyIsDown(67));
    EXPECT_FALSE(platform().keyIsDown(68));
    EXPECT_TRUE(window().presses.empty()) << "the key event ran before the poll, so the poll proves nothing";
    ASSERT_TRUE(pumpUntil([&] { return !window().presses.empty(); }))
        << "the key-down never reached the window";
    EXPECT_EQ(window().presses, std::vector<int>{67});
    EXPECT_TRUE(platform().keyIsDown(67));

    ASSERT_TRUE(xdotool({"keyup", "c"}));
    platform().waitMs(50);
    EXPECT_FALSE(platform().keyIsDown(67));
    EXPECT_TRUE(window().releases.empty());
    ASSERT_TRUE(pumpUntil([&] { return !window().releases.empty(); }));
    EXPECT_EQ(window().releases, std::vector<int>{67});
}

TEST_F(LiveX11, LeftButtonIsLive) {
    platform().waitMs(10);
    EXPECT_FALSE(platform().keyIsDown(1));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    platform().waitMs(20);
    EXPECT_TRUE(platform().keyIsDown(1));
    EXPECT_FALSE(platform().keyIsDown(32)) << "the button is no key";
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    platform().waitMs(20);
    EXPECT_FALSE(platform().keyIsDown(1));
}

struct KeyCase {
    const char* keys; // as xdotool names them
    int code;
    int codeThatStaysUp;
};

// The codes the window's key events map to are the codes the polls find down; the digit row, the
// pad and the arrows never stand in for each other.
TEST_F(LiveX11, EventsAndPollsAgreeOnEveryCode) {
    const KeyCase cases[] = {
        {"c", 67, 68},    {"shift+c", 67, 68}, {"1", 49, 97},         {"shift+1", 49, 97},
        {"KP_1", 97, 49}, {"KP_End", 97, 49},  {"KP_Insert", 96, 48}, {"KP_Down", 98, 40},
        {"Down", 40, 98}, {"Right", 39, 102},  {"space", 32, 1},      {"Escape", 27, 32},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.keys);
        window().presses.clear();
        window().releases.clear();
        ASSERT_TRUE(xdotool({"keydown", c.keys}));
        platform().waitMs(20);
        EXPECT_TRUE(platform().keyIsDown(c.code));
        EXPECT_FALSE(platform().keyIsDown(c.codeThatStaysUp));
        ASSERT_TRUE(pumpUntil([&] { return !window().presses.empty(); }));
        EXPECT_EQ(window().presses, std::vector<int>{c.code});

        ASSERT_TRUE(xdotool({"keyup", c.keys}));
        platform().waitMs(20);
        EXPECT_FALSE(platform().keyIsDown(c.code));
        ASSERT_TRUE(pumpUntil([&] { return !window().releases.empty(); }));
        EXPECT_EQ(window().releases, std::vector<int>{c.code});
    }
}

} // namespace
