// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/QtEventThread.h"

#include <QMetaObject>
#include <QTimer>

#include <utility>

namespace lirabel::window {
namespace {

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
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

std::unique_ptr<OneShotTimer> QtEventThread::oneShot(int intervalMs, Precision precision,
                                                     std::function<void()> fired) {
    return std::make_unique<QtOneShotTimer>(intervalMs, precision, std::move(fired));
}

} // namespace lirabel::window
