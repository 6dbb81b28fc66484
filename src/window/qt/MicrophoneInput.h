// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/MicrophoneNotes.h"
#include "core/Lirabel.h"
#include "listen/MicrophoneJudge.h"
#include "listen/PitchLibrary.h"
#include "platform/input/Microphone.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace lirabel::window {

// The microphone on the event thread. The capture is open only while its tick is on; its samples
// are judged on the capture's own thread, and each judgement and each end of a played note is
// handed to the event thread through a mailbox, into the same path as a MIDI key. No other thread
// touches the model: the capture thread sees only the judge, the own-sound log and the mailbox,
// which is made only when a capture or probe first opens.
class MicrophoneInput final : public QObject {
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
    MicrophoneInput(Lirabel& app, Open open, Clock clock, std::function<void()> afterEvent,
                    int retryMs = defaultRetryMs, PitchLibrary pitchLibrary = &listen::pitchLibraryLoads);
    ~MicrophoneInput() override;
    MicrophoneInput(const MicrophoneInput&) = delete;
    MicrophoneInput& operator=(const MicrophoneInput&) = delete;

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
    // What the capture's thread hands over: a status, a judgement or end of a played note, or that
    // the level has moved.
    struct Letter {
        int generation;
        bool recording;
        platform::MicrophoneStatus status;
        std::optional<listen::RuleEvent> event;
        bool levelMoved = false;
    };
    struct Mailbox {
        void post(Letter letter);   // from any thread
        std::vector<Letter> take(); // on the event thread
        int fd = -1;                // an eventfd, readable while letters wait
        std::mutex mutex;
        std::vector<Letter> letters;
    };

    bool openMailbox();
    void close();
    void deliver();
    void onStatus(int generation, platform::MicrophoneStatus status, bool recording);
    void onEvent(int generation, const listen::RuleEvent& event);
    void markChanged() const {
        if (markChanged_) markChanged_();
    }

    Lirabel& app_;
    Open open_;
    Clock clock_;
    std::function<void()> afterEvent_;
    std::function<void()> markChanged_;
    PitchLibrary pitchLibrary_;
    listen::OwnSoundLog own_;
    std::unique_ptr<listen::MicrophoneJudge> judge_;
    std::unique_ptr<platform::Microphone> capture_;
    std::unique_ptr<platform::Microphone> probe_;
    std::unique_ptr<Mailbox> mailbox_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer* retry_ = nullptr;   // the next try of a recording that failed
    QTimer* muteEnd_ = nullptr; // when the program's last note has died away in the microphone
    int generation_ = 0;        // of the capture or probe opened last; moved on when a capture closes
    MicrophoneNotes notes_;
};

} // namespace lirabel::window
