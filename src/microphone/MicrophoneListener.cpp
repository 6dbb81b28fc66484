// SPDX-License-Identifier: GPL-3.0-or-later
#include "microphone/MicrophoneListener.h"

#include "commands/Commands.h"
#include "commands/Dispatch.h"
#include "core/Captions.h"
#include "listen/InputLevel.h"
#include "listen/OwnSoundMute.h"
#include "options/ListenChoices.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace lirabel {
namespace {

constexpr HeardSource source = HeardSource::microphone;
constexpr const char* pitchLibraryMissing =
    LIRABEL_TRANSLATE_NOOP("Form", "音の高さを調べるライブラリ libaubio がありません");

using platform::MicrophoneStatus;

// Kept in the model as written here; the menu translates them as it shows them.
const char* reasonFor(MicrophoneStatus status) {
    switch (status) {
    case MicrophoneStatus::noServer: return LIRABEL_TRANSLATE_NOOP("Form", "サウンドサーバーがありません");
    case MicrophoneStatus::noAnswer: return LIRABEL_TRANSLATE_NOOP("Form", "サウンドサーバーが応答しません");
    case MicrophoneStatus::noSource: return LIRABEL_TRANSLATE_NOOP("Form", "マイクがありません");
    case MicrophoneStatus::lost: return LIRABEL_TRANSLATE_NOOP("Form", "マイクが使えなくなりました");
    case MicrophoneStatus::starting:
    case MicrophoneStatus::ready: break;
    }
    return "";
}

} // namespace

MicrophoneListener::MicrophoneListener(Lirabel& app, Open open, Clock clock, EventThread& thread,
                                       std::function<void()> afterEvent, int retryMs,
                                       PitchLibrary pitchLibrary)
    : app_(app), open_(std::move(open)), clock_(std::move(clock)), thread_(thread),
      afterEvent_(std::move(afterEvent)), pitchLibrary_(std::move(pitchLibrary)) {
    retry_ = thread_.oneShot(retryMs, EventThread::Precision::coarse, [this] {
        follow();
        modelChanged();
    });
    // A precise timer never fires early, so the mute has ended when it does (a later note keeps it on
    // and starts the timer again at its own end).
    const listen::MuteTimes mute;
    muteEnd_ = thread_.oneShot(static_cast<int>(std::ceil(mute.releaseTailMs + mute.marginMs)) + 1,
                               EventThread::Precision::precise, [this] { markChanged(); });
    // Until the server says otherwise the item can be chosen; opening it finds out.
    setListenDeviceAvailable(app_, source, static_cast<bool>(open_),
                             open_ ? "" : reasonFor(MicrophoneStatus::noServer));
    app_.ownNote = [this](bool on) {
        const double now = clock_();
        if (on) {
            own_.noteOn(now);
        } else {
            own_.noteOff(now);
            muteEnd_->start();
        }
        markChanged();
    };
}

MicrophoneListener::~MicrophoneListener() {
    app_.ownNote = nullptr;
    probe_.reset();
    close();
}

MicrophoneListener::Report MicrophoneListener::reporter(int generation, bool recording) {
    return [this, generation, recording](MicrophoneStatus status) {
        thread_.post([this, generation, recording, status] { onStatus(generation, status, recording); });
    };
}

MicrophoneListener::Samples MicrophoneListener::judging(int generation) {
    // The mark is told only of a move it could show: a 64th of its height is less than half a device
    // pixel of it at twice the pixel ratio. A steady room, or silence, then posts nothing.
    constexpr double markStep = 1.0 / 64.0;
    constexpr double markEveryMs = 33.0;
    listen::MicrophoneJudge* judge = judge_.get();
    return [this, generation, judge, shownFill = 0.0, shownAtMs = -markEveryMs](std::span<const float> block,
                                                                                double endMs) mutable {
        for (const listen::RuleEvent& e : judge->feed(block, endMs))
            thread_.post([this, generation, e] { onEvent(generation, e); });
        const double fill = listen::listeningMark(judge->levelDb());
        if (std::abs(fill - shownFill) >= markStep && endMs - shownAtMs >= markEveryMs) {
            shownFill = fill;
            shownAtMs = endMs;
            thread_.post([this, generation] { onLevelMoved(generation); });
        }
    };
}

void MicrophoneListener::follow(bool probe) {
    const ListenItem& item = listenItem(app_, source);
    const bool wanted = item.ticked && !app_.closed;
    if (app_.closed) probe_.reset(); // an answer could no longer be shown
    if (!wanted) retry_->stop();     // a cleared tick is never tried again
    if (capture_ && !wanted) {
        close();
        return;
    }
    if (capture_ || app_.closed || !open_) return;
    if (!wanted && (!probe || probe_)) return;
    // The generation tells what a capture since closed posted from what the one open now sends.
    const int generation = ++generation_;
    if (!wanted) {
        probe_ = open_(nullptr, reporter(generation, false), false);
        return;
    }
    probe_.reset();
    if (pitchLibrary_ && !pitchLibrary_()) {
        // Not installed: nothing to try again during this run. The window goes on without it.
        setListenDeviceAvailable(app_, source, false, pitchLibraryMissing);
        return;
    }
    judge_ = std::make_unique<listen::MicrophoneJudge>(own_);
    refresh();
    capture_ = open_(judging(generation), reporter(generation, true), true);
}

void MicrophoneListener::refresh() {
    if (!judge_) return;
    const bool asked = app_.state.currentQuestion != 0 && !app_.closed;
    judge_->setTarget(asked ? std::optional<int>(playedTarget(app_, source)) : std::nullopt);
    judge_->setReference(app_.form.listen.a4);
}

bool MicrophoneListener::muted() const {
    return capture_ && clock_ && own_.mutes(clock_());
}

void MicrophoneListener::close() {
    capture_.reset(); // joins the capture thread: no block is judged after this
    // What it posted and has not arrived yet belongs to a capture no longer open.
    ++generation_;
    judge_.reset();
    notes_.clear(app_);
}

void MicrophoneListener::onStatus(int generation, MicrophoneStatus status, bool recording) {
    if (app_.closed || generation != generation_ || status == MicrophoneStatus::starting) return;
    if (!recording) probe_.reset(); // it has answered
    if (status == MicrophoneStatus::ready) {
        setListenDeviceAvailable(app_, source, true);
    } else {
        if (recording) {
            close();
            retry_->start();
        }
        setListenDeviceAvailable(app_, source, false, reasonFor(status));
    }
    modelChanged();
}

void MicrophoneListener::onLevelMoved(int generation) const {
    if (generation == generation_ && capture_) markChanged();
}

void MicrophoneListener::onEvent(int generation, const listen::RuleEvent& e) {
    if (!capture_ || app_.closed || generation != generation_) return;
    // Judged as a call of its own, as a MIDI key is: the judgement's wait (the green lamp until the
    // note ends) must not sit inside this call, whose later posts may be that very end.
    if (const auto fresh = notes_.take(app_, e)) {
        const int note = *fresh;
        // A played answer is timed from the moment its onset is taken, not from when it is judged,
        // on the monotonic clock the window times its questions with.
        const std::int64_t at =
            app_.form.practice.answerTimes ? static_cast<std::int64_t>(std::floor(clock_())) : noInputTime;
        thread_.post([this, generation, note, at] {
            if (generation != generation_ || !capture_ || app_.closed) return;
            dispatchPlayed(app_, source, note, at);
            modelChanged();
        });
    }
    modelChanged();
}

} // namespace lirabel
