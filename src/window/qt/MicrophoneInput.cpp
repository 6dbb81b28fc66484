// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/MicrophoneInput.h"

#include "commands/Commands.h"
#include "commands/Dispatch.h"
#include "listen/InputLevel.h"
#include "listen/OwnSoundMute.h"
#include "options/ListenChoices.h"
#include "platform/EventTimeMap.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

#include <utility>

namespace lirabel::window {
namespace {

constexpr HeardSource source = HeardSource::microphone;
constexpr const char* pitchLibraryMissing =
    QT_TRANSLATE_NOOP("Form", "音の高さを調べるライブラリ libaubio がありません");

using platform::MicrophoneStatus;

// Kept in the model as written here; the menu translates them as it shows them.
const char* reasonFor(MicrophoneStatus status) {
    switch (status) {
    case MicrophoneStatus::noServer: return QT_TRANSLATE_NOOP("Form", "サウンドサーバーがありません");
    case MicrophoneStatus::noAnswer: return QT_TRANSLATE_NOOP("Form", "サウンドサーバーが応答しません");
    case MicrophoneStatus::noSource: return QT_TRANSLATE_NOOP("Form", "マイクがありません");
    case MicrophoneStatus::lost: return QT_TRANSLATE_NOOP("Form", "マイクが使えなくなりました");
    case MicrophoneStatus::starting:
    case MicrophoneStatus::ready: break;
    }
    return "";
}

} // namespace

void MicrophoneInput::Mailbox::post(Letter letter) {
    {
        const std::lock_guard lock(mutex);
        letters.push_back(std::move(letter));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

std::vector<MicrophoneInput::Letter> MicrophoneInput::Mailbox::take() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
    const std::lock_guard lock(mutex);
    return std::exchange(letters, {});
}

MicrophoneInput::MicrophoneInput(Lirabel& app, Open open, Clock clock, std::function<void()> afterEvent,
                                 int retryMs, PitchLibrary pitchLibrary)
    : app_(app), open_(std::move(open)), clock_(std::move(clock)), afterEvent_(std::move(afterEvent)),
      pitchLibrary_(std::move(pitchLibrary)), retry_(new QTimer(this)), muteEnd_(new QTimer(this)) {
    retry_->setSingleShot(true);
    retry_->setInterval(retryMs);
    QObject::connect(retry_, &QTimer::timeout, this, [this] {
        follow();
        if (afterEvent_) afterEvent_();
    });
    // A precise timer never fires early, so the mute has ended when it does (a later note keeps it on
    // and starts the timer again at its own end).
    const listen::MuteTimes mute;
    muteEnd_->setSingleShot(true);
    muteEnd_->setTimerType(Qt::PreciseTimer);
    muteEnd_->setInterval(static_cast<int>(std::ceil(mute.releaseTailMs + mute.marginMs)) + 1);
    QObject::connect(muteEnd_, &QTimer::timeout, this, [this] { markChanged(); });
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

MicrophoneInput::~MicrophoneInput() {
    app_.ownNote = nullptr;
    probe_.reset();
    close();
    notifier_.reset();
    if (mailbox_ && mailbox_->fd >= 0) ::close(mailbox_->fd);
}

bool MicrophoneInput::openMailbox() {
    // Made with the first capture or probe, so a microphone never switched on costs nothing.
    if (mailbox_) return true;
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) return false;
    mailbox_ = std::make_unique<Mailbox>();
    mailbox_->fd = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { deliver(); });
    return true;
}

void MicrophoneInput::deliver() {
    bool levelMoved = false;
    for (const Letter& l : mailbox_->take()) {
        if (l.levelMoved)
            levelMoved = levelMoved || (l.generation == generation_ && capture_);
        else if (l.event)
            onEvent(l.generation, *l.event);
        else
            onStatus(l.generation, l.status, l.recording);
    }
    if (levelMoved) markChanged();
}

void MicrophoneInput::follow(bool probe) {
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
    if (!openMailbox()) {
        // Nothing the capture found could reach this thread.
        setListenDeviceAvailable(app_, source, false, reasonFor(MicrophoneStatus::noServer));
        return;
    }
    // The capture's thread never calls into Qt: it leaves what it found in the mailbox, under its
    // mutex, and rings the eventfd a notifier on this thread watches. The generation tells what a
    // capture since closed left from what the one open now sends.
    const int generation = ++generation_;
    Mailbox* box = mailbox_.get();
    auto report = [box, generation](bool recording) {
        return [box, generation, recording](MicrophoneStatus status) {
            box->post({generation, recording, status, std::nullopt});
        };
    };
    if (!wanted) {
        probe_ = open_(nullptr, report(false), false);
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
    listen::MicrophoneJudge* judge = judge_.get();
    // The mark is told only of a move it could show: a 64th of its height is less than half a device
    // pixel of it at twice the pixel ratio. A steady room, or silence, then sends nothing.
    constexpr double markStep = 1.0 / 64.0;
    constexpr double markEveryMs = 33.0;
    Samples samples = [box, generation, judge, shownFill = 0.0,
                       shownAtMs = -markEveryMs](std::span<const float> block, double endMs) mutable {
        for (const listen::RuleEvent& e : judge->feed(block, endMs))
            box->post({generation, true, MicrophoneStatus::ready, e});
        const double fill = listen::listeningMark(judge->levelDb());
        if (std::abs(fill - shownFill) >= markStep && endMs - shownAtMs >= markEveryMs) {
            shownFill = fill;
            shownAtMs = endMs;
            box->post({generation, true, MicrophoneStatus::ready, std::nullopt, true});
        }
    };
    capture_ = open_(std::move(samples), report(true), true);
}

void MicrophoneInput::refresh() {
    if (!judge_) return;
    const bool asked = app_.state.currentQuestion != 0 && !app_.closed;
    judge_->setTarget(asked ? std::optional<int>(playedTarget(app_, source)) : std::nullopt);
    judge_->setReference(app_.form.listen.a4);
}

bool MicrophoneInput::muted() const {
    return capture_ && clock_ && own_.mutes(clock_());
}

void MicrophoneInput::close() {
    capture_.reset(); // joins the capture thread: no block is judged after this
    // What it left in the mailbox belongs to a capture no longer open.
    ++generation_;
    judge_.reset();
    notes_.clear(app_);
}

void MicrophoneInput::onStatus(int generation, MicrophoneStatus status, bool recording) {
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
    if (afterEvent_) afterEvent_();
}

void MicrophoneInput::onEvent(int generation, const listen::RuleEvent& e) {
    if (!capture_ || app_.closed || generation != generation_) return;
    // Judged as a call of its own, as a MIDI key is: the judgement's wait (the green lamp until the
    // note ends) must not sit inside this delivery, whose later letters may be that very end.
    if (const auto fresh = notes_.take(app_, e)) {
        const int note = *fresh;
        // A played answer is timed from the moment its onset is taken, not from when it is judged.
        const std::int64_t at = app_.form.practice.answerTimes ? platform::monotonicNowMs() : noInputTime;
        QMetaObject::invokeMethod(
            this,
            [this, generation, note, at] {
                if (generation != generation_ || !capture_ || app_.closed) return;
                dispatchPlayed(app_, source, note, at);
                if (afterEvent_) afterEvent_();
            },
            Qt::QueuedConnection);
    }
    if (afterEvent_) afterEvent_();
}

} // namespace lirabel::window
