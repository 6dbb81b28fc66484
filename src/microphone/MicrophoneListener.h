// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/MicrophoneNotes.h"
#include "core/Lirabel.h"
#include "listen/MicrophoneJudge.h"
#include "listen/PitchLibrary.h"
#include "microphone/EventThread.h"
#include "platform/Microphone.h"

#include <functional>
#include <memory>

namespace lirabel {

// The microphone on the event thread. The capture is open only while its tick is on; its samples
// are judged on the capture's own thread, and each judgement, end of a played note and change of
// status is posted back to the event thread, into the same path as a MIDI key. No other thread
// touches the model: the capture thread sees only the judge, the own-sound log and the poster.
//
// Whatever a capture posted is stamped with its generation; once that capture has closed (the tick
// cleared, the window closed, the device lost) what it left behind is dropped on arrival.
class MicrophoneListener {
public:
    using Samples = platform::Microphone::Samples;
    using Report = platform::Microphone::Report;
    // Opens the capture (record) or only asks whether a source exists (!record). The handle keeps
    // it open; dropping the handle closes it and waits for its thread. Both callbacks run on the
    // capture's thread.
    using Open = platform::Microphone::Open;
    // The steady clock the capture stamps its blocks with, in ms.
    using Clock = std::function<double()>;
    // Whether the pitch library is there; loads it on the first call, when listening first starts.
    using PitchLibrary = std::function<bool()>;

    // While the tick is on and the recording failed (no server, no source, the device lost), it is
    // tried again every `retryMs`, so the microphone comes back by itself, as the sound output does.
    static constexpr int defaultRetryMs = 2000;
    // `thread` must outlive this object; `afterEvent` runs on the event thread after anything the
    // microphone changed in the model.
    MicrophoneListener(Lirabel& app, Open open, Clock clock, EventThread& thread,
                       std::function<void()> afterEvent, int retryMs = defaultRetryMs,
                       PitchLibrary pitchLibrary = &listen::pitchLibraryLoads);
    // Closes the capture and any probe, joining their threads: nothing is posted after this.
    ~MicrophoneListener();
    MicrophoneListener(const MicrophoneListener&) = delete;
    MicrophoneListener& operator=(const MicrophoneListener&) = delete;

    // Opens or closes the capture to match the tick. With the tick off, `probe` asks the server
    // (without recording) whether it has a source, for the menu.
    void follow(bool probe = false);
    // The asked note and A4, from the model; cheap, called with every draw of the window.
    void refresh();
    bool listening() const { return capture_ != nullptr; }
    // Whether what the microphone hears now is left unjudged: the program's own note sounds.
    bool muted() const;
    // The input level of the latest block, dB full scale.
    double levelDb() const { return judge_ ? judge_->levelDb() : -120.0; }
    // Called on the event thread when the listening mark may have to change: the level has moved by
    // a visible step (at most every 33 ms), or the program's own sound has begun or died away. A
    // room that stays as it is wakes the event thread for nothing.
    void onMarkChange(std::function<void()> changed) { markChanged_ = std::move(changed); }

private:
    void close();
    Report reporter(int generation, bool recording);
    Samples judging(int generation);
    void onStatus(int generation, platform::MicrophoneStatus status, bool recording);
    void onEvent(int generation, const listen::RuleEvent& event);
    void onLevelMoved(int generation) const;
    void modelChanged() const {
        if (afterEvent_) afterEvent_();
    }
    void markChanged() const {
        if (markChanged_) markChanged_();
    }

    Lirabel& app_;
    Open open_;
    Clock clock_;
    EventThread& thread_;
    std::function<void()> afterEvent_;
    std::function<void()> markChanged_;
    PitchLibrary pitchLibrary_;
    listen::OwnSoundLog own_;
    std::unique_ptr<listen::MicrophoneJudge> judge_;
    std::unique_ptr<OneShotTimer> retry_;   // the next try of a recording that failed
    std::unique_ptr<OneShotTimer> muteEnd_; // when the program's last note has died away in the microphone
    std::unique_ptr<platform::Microphone> capture_;
    std::unique_ptr<platform::Microphone> probe_;
    int generation_ = 0; // of the capture or probe opened last; moved on when a capture closes
    MicrophoneNotes notes_;
};

} // namespace lirabel
