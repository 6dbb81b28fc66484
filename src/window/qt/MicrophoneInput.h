// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "microphone/EventThread.h"
#include "microphone/MicrophoneListener.h"

#include <QObject>

#include <functional>
#include <memory>

namespace lirabel::window {

// The microphone's listener on Qt's event loop: its calls from the capture's thread come back as
// queued calls on this object, its timers are QTimers. What the microphone does lives in
// MicrophoneListener; this only gives it the event thread.
class MicrophoneInput final : public QObject, private EventThread {
public:
    using Samples = MicrophoneListener::Samples;
    using Report = MicrophoneListener::Report;
    using Open = MicrophoneListener::Open;
    using Clock = MicrophoneListener::Clock;
    using PitchLibrary = MicrophoneListener::PitchLibrary;
    static constexpr int defaultRetryMs = MicrophoneListener::defaultRetryMs;

    MicrophoneInput(Lirabel& app, Open open, Clock clock, std::function<void()> afterEvent,
                    int retryMs = defaultRetryMs, PitchLibrary pitchLibrary = &listen::pitchLibraryLoads);
    ~MicrophoneInput() override;
    MicrophoneInput(const MicrophoneInput&) = delete;
    MicrophoneInput& operator=(const MicrophoneInput&) = delete;

    void follow(bool probe = false) { listener_->follow(probe); }
    void refresh() { listener_->refresh(); }
    bool listening() const { return listener_->listening(); }
    bool muted() const { return listener_->muted(); }
    double levelDb() const { return listener_->levelDb(); }
    void onMarkChange(std::function<void()> changed) { listener_->onMarkChange(std::move(changed)); }

private:
    void post(std::function<void()> call) override;
    std::unique_ptr<OneShotTimer> oneShot(int intervalMs, Precision precision,
                                          std::function<void()> fired) override;

    std::unique_ptr<MicrophoneListener> listener_;
};

} // namespace lirabel::window
