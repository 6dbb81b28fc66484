// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/QtEventThread.h"

#include <QMetaObject>
#include <QTimer>

#include <mutex>
#include <utility>

namespace lirabel::window {
namespace {

// Qt's posted-event queue hands a call over under a lock of its own, which ThreadSanitizer cannot
// see inside a Qt not built for it. This lock, held around each post and taken before the call
// reads anything of itself, is that same hand-off where it can. It is never held while a call
// runs, so a call may post again; uncontended, it costs one lock a call.
std::mutex handOver;

class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer(int intervalMs, EventThread::Precision precision, std::function<void()> fired) {
        timer_.setSingleShot(true);
        timer_.setInterval(intervalMs);
        timer_.setTimerType(precision == EventThread::Precision::precise ? Qt::PreciseTimer
                                                                         : Qt::CoarseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(fired));
    }
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

} // namespace

void QtEventThread::post(std::function<void()> call) {
    // Qt's posted-event queue is safe from any thread, keeps the order of one thread's posts, and
    // drops the calls of an object destroyed before they run.
    const std::lock_guard lock(handOver);
    QMetaObject::invokeMethod(
        this,
        [call = std::move(call)] {
            { const std::lock_guard taken(handOver); }
            call();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<OneShotTimer> QtEventThread::oneShot(int intervalMs, Precision precision,
                                                     std::function<void()> fired) {
    return std::make_unique<QtOneShotTimer>(intervalMs, precision, std::move(fired));
}

} // namespace lirabel::window
