// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/MicrophoneInput.h"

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

MicrophoneInput::MicrophoneInput(Lirabel& app, Open open, Clock clock, std::function<void()> afterEvent,
                                 int retryMs, PitchLibrary pitchLibrary)
    : listener_(std::make_unique<MicrophoneListener>(app, std::move(open), std::move(clock),
                                                     static_cast<EventThread&>(*this), std::move(afterEvent),
                                                     retryMs, std::move(pitchLibrary))) {}

MicrophoneInput::~MicrophoneInput() {
    // The listener joins every capture thread as it goes, so nothing posts to this object once it
    // starts dying; what was posted and not yet run goes with it, unrun.
    listener_.reset();
}

void MicrophoneInput::post(std::function<void()> call) {
    // Qt's posted-event queue is safe from any thread, keeps the order of one thread's posts and
    // drops the calls of an object destroyed before they run.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

std::unique_ptr<OneShotTimer> MicrophoneInput::oneShot(int intervalMs, Precision precision,
                                                       std::function<void()> fired) {
    return std::make_unique<QtOneShotTimer>(intervalMs, precision, std::move(fired));
}

} // namespace lirabel::window
