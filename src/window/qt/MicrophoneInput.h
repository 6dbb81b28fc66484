// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "microphone/MicrophoneListener.h"
#include "window/qt/QtEventThread.h"

#include <functional>
#include <memory>

namespace lirabel::window {

// The microphone's listener on Qt's event loop. What the microphone does lives in
// MicrophoneListener; this only gives it the event thread, and keeps the order in which the two
// go: the listener first, joining every capture thread, then the object its calls were queued on.
class MicrophoneInput final {
public:
    using Samples = MicrophoneListener::Samples;
    using Report = MicrophoneListener::Report;
    using Open = MicrophoneListener::Open;
    using Clock = MicrophoneListener::Clock;
    using PitchLibrary = MicrophoneListener::PitchLibrary;
    static constexpr int defaultRetryMs = MicrophoneListener::defaultRetryMs;

    MicrophoneInput(Lirabel& app, Open open, Clock clock, std::function<void()> afterEvent,
                    int retryMs = defaultRetryMs, PitchLibrary pitchLibrary = &listen::pitchLibraryLoads)
        : listener_(std::make_unique<MicrophoneListener>(app, std::move(open), std::move(clock), thread_,
                                                         std::move(afterEvent), retryMs,
                                                         std::move(pitchLibrary))) {}
    ~MicrophoneInput() { listener_.reset(); }
    MicrophoneInput(const MicrophoneInput&) = delete;
    MicrophoneInput& operator=(const MicrophoneInput&) = delete;

    void follow(bool probe = false) { listener_->follow(probe); }
    void refresh() { listener_->refresh(); }
    bool listening() const { return listener_->listening(); }
    bool muted() const { return listener_->muted(); }
    double levelDb() const { return listener_->levelDb(); }
    void onMarkChange(std::function<void()> changed) { listener_->onMarkChange(std::move(changed)); }

private:
    QtEventThread thread_;
    std::unique_ptr<MicrophoneListener> listener_;
};

} // namespace lirabel::window
