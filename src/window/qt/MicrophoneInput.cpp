// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/MicrophoneInput.h"

#include "commands/Commands.h"
#include "commands/Dispatch.h"
#include "options/ListenChoices.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace lirabel::window {
namespace {

constexpr HeardSource source = HeardSource::microphone;

const char* reasonFor(MicStatus status) {
    switch (status) {
    case MicStatus::noServer: return "サウンドサーバーがありません";
    case MicStatus::noSource: return "マイクがありません";
    case MicStatus::lost: return "マイクが使えなくなりました";
    case MicStatus::starting:
    case MicStatus::ready: break;
    }
    return "";
}

} // namespace

MicrophoneInput::MicrophoneInput(Lirabel& app, Open open, Clock clock, std::function<void()> afterEvent)
    : app_(app), open_(std::move(open)), clock_(std::move(clock)), afterEvent_(std::move(afterEvent)) {
    // Until the server says otherwise the item can be chosen; opening it finds out.
    setListenDeviceAvailable(app_, source, static_cast<bool>(open_),
                             open_ ? "" : reasonFor(MicStatus::noServer));
    app_.ownNote = [this](bool on) {
        const double now = clock_();
        if (on)
            own_.noteOn(now);
        else
            own_.noteOff(now);
    };
}

MicrophoneInput::~MicrophoneInput() {
    app_.ownNote = nullptr;
    probe_.reset();
    close();
}

void MicrophoneInput::follow(bool probe) {
    const ListenItem& item = listenItem(app_, source);
    const bool wanted = item.ticked && !app_.closed;
    if (capture_ && !wanted) {
        close();
        return;
    }
    if (capture_ || app_.closed || !open_) return;
    QPointer<MicrophoneInput> self(this);
    auto report = [self](bool recording) {
        return [self, recording](MicStatus status) {
            // From the capture's thread: the model is touched on the event thread only.
            QMetaObject::invokeMethod(
                self.data(),
                [self, status, recording] {
                    if (self) self->onStatus(status, recording);
                },
                Qt::QueuedConnection);
        };
    };
    if (!wanted) {
        if (probe && !probe_) probe_ = open_(nullptr, report(false), false);
        return;
    }
    probe_.reset();
    judge_ = std::make_unique<listen::MicrophoneJudge>(own_);
    refresh();
    listen::MicrophoneJudge* judge = judge_.get();
    Samples samples = [self, judge](std::span<const float> block, double endMs) {
        for (const listen::RuleEvent& e : judge->feed(block, endMs)) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, e] {
                    if (self) self->onEvent(e);
                },
                Qt::QueuedConnection);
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

void MicrophoneInput::close() {
    capture_.reset(); // joins the capture thread: no block is judged after this
    judge_.reset();
    heardNote_ = -1;
    // A note heard when the microphone closes can no longer end.
    app_.heard.clear(source);
}

void MicrophoneInput::onStatus(MicStatus status, bool recording) {
    if (app_.closed) return;
    if (!recording) probe_.reset();
    if (status == MicStatus::starting) return;
    if (status == MicStatus::ready) {
        setListenDeviceAvailable(app_, source, true);
    } else {
        if (recording) close();
        setListenDeviceAvailable(app_, source, false, reasonFor(status));
    }
    if (afterEvent_) afterEvent_();
}

void MicrophoneInput::onEvent(const listen::RuleEvent& e) {
    if (!capture_ || app_.closed) return;
    const int note = e.judgement.heardNote;
    if (e.kind == listen::RuleEvent::Kind::ended) {
        if (note == heardNote_) heardNote_ = -1;
        playedNoteUp(app_, source, note);
    } else {
        if (heardNote_ >= 0) playedNoteUp(app_, source, heardNote_);
        heardNote_ = note;
        if (playedNoteDown(app_, source, note)) dispatchPlayed(app_, source, note);
    }
    if (afterEvent_) afterEvent_();
}

} // namespace lirabel::window
