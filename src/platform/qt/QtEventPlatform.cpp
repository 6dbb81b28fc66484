// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtEventPlatform.h"

#include "platform/qt/X11KeyState.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <bitset>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace lirabel::platform {

struct QtEventPlatform::Impl {
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<x11::X11KeyState> live;
    // While a wait for input runs: when the first key or mouse event reached the window.
    bool waitingForInput = false;
    std::optional<Clock::time_point> inputAt;
    std::bitset<256> trackedKeys;
    bool trackedLeftButton = false;
    std::function<void()> beforePump;

    void forget() {
        if (live) live->forget();
    }
};

namespace {

// Qt's own connection to the X server, or null where the display is not X11. The offscreen
// platform may offer the X11 interface with a null connection, or even with a connection of its
// own to whatever DISPLAY names; only the xcb platform's connection is the display the window is on.
xcb_connection_t* x11Connection() {
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

QtEventPlatform::QtEventPlatform() : impl_(std::make_unique<Impl>()) {
    if (xcb_connection_t* connection = x11Connection()) {
        impl_->live = std::make_unique<x11::X11KeyState>(connection);
    }
}

QtEventPlatform::~QtEventPlatform() = default;

bool QtEventPlatform::keyIsDown(int code) {
    if (impl_->live) return impl_->live->keyIsDown(code);
    if (code == key::leftMouse) return impl_->trackedLeftButton;
    if (code <= 0 || code >= static_cast<int>(impl_->trackedKeys.size())) return false;
    return impl_->trackedKeys.test(static_cast<std::size_t>(code));
}

void QtEventPlatform::waitMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    impl_->forget();
}

int QtEventPlatform::waitForInput(int ms) {
    using Clock = Impl::Clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    // A handler run by this wait may wait in turn; the outer wait keeps what it had seen, and also
    // counts a key that reached the window during the inner one.
    const bool outerWaiting = impl_->waitingForInput;
    const std::optional<Clock::time_point> outerInput = impl_->inputAt;
    impl_->inputAt.reset();
    impl_->waitingForInput = true;
    // The event loop sleeps until the timer's deadline or the next event of any kind, and runs
    // it; only a key or mouse event ends the wait before its time.
    QTimer deadlineTimer;
    deadlineTimer.setTimerType(Qt::PreciseTimer);
    deadlineTimer.setSingleShot(true);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (impl_->inputAt || left.count() <= 0) break;
        if (left < std::chrono::milliseconds(1)) {
            std::this_thread::sleep_for(left); // below the timer's grain
            break;
        }
        deadlineTimer.start(static_cast<int>(left.count() / 1000));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const std::optional<Clock::time_point> seen = impl_->inputAt;
    impl_->waitingForInput = outerWaiting;
    impl_->inputAt = outerInput ? outerInput : seen;
    impl_->forget();
    if (!seen) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - *seen);
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void QtEventPlatform::pumpEvents() {
    if (impl_->beforePump) impl_->beforePump();
    impl_->forget();
    // Posted events first (update requests, deferred calls), then everything the window system
    // has queued, input included; processEvents sends what those handlers post in turn.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    impl_->forget();
}

void QtEventPlatform::endPollPass() {
    impl_->forget();
    if (impl_->waitingForInput && !impl_->inputAt) impl_->inputAt = Impl::Clock::now();
}

void QtEventPlatform::trackKey(int code, bool down) {
    if (code <= 0 || code >= static_cast<int>(impl_->trackedKeys.size())) return;
    impl_->trackedKeys.set(static_cast<std::size_t>(code), down);
}

void QtEventPlatform::forgetTrackedState() {
    impl_->trackedKeys.reset();
    impl_->trackedLeftButton = false;
}

void QtEventPlatform::trackLeftButton(bool down) {
    impl_->trackedLeftButton = down;
}

void QtEventPlatform::setBeforePump(std::function<void()> hook) {
    impl_->beforePump = std::move(hook);
}

bool QtEventPlatform::liveQueries() const {
    return impl_->live != nullptr;
}

} // namespace lirabel::platform
