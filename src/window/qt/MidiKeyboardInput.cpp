// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/MidiKeyboardInput.h"

#include "commands/Dispatch.h"
#include "options/ListenChoices.h"
#include "platform/EventTimeMap.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include <utility>

namespace lirabel::window {
namespace {

// Feeds the notes of a MIDI keyboard into the model as answers. follow() opens or closes the
// keyboard, and while one is kept, its notifier calls drain() whenever notes wait. drain() records
// key state during the read and queues the judging of presses for later turns of the event loop.
constexpr HeardSource source = HeardSource::midiKeyboard;

// Kept in the model as written here; the menu translates them as it shows them.
const char* reasonFor(platform::KeyboardStatus status) {
    switch (status) {
    case platform::KeyboardStatus::noSequencer:
        return QT_TRANSLATE_NOOP("Form", "MIDIシーケンサーがありません");
    case platform::KeyboardStatus::openFailed:
        return QT_TRANSLATE_NOOP("Form", "MIDIシーケンサーを開けません");
    case platform::KeyboardStatus::ready: break;
    }
    return "";
}

} // namespace

MidiKeyboardInput::MidiKeyboardInput(Lirabel& app, Open open, std::function<void()> afterEvent)
    : app_(app), open_(std::move(open)), afterEvent_(std::move(afterEvent)) {}

MidiKeyboardInput::~MidiKeyboardInput() {
    close();
}

void MidiKeyboardInput::follow(bool probe) {
    // A closed app counts as unwanted, so follow() then shuts an open keyboard even if its tick is
    // still on.
    const bool wanted = listenItem(app_, source).ticked && !app_.closed;
    if (keyboard_ && !wanted) {
        close();
        return;
    }
    // A keyboard still held here is wanted and already open, so even a probe leaves it alone.
    if (keyboard_ || (!wanted && !probe) || app_.closed) return;
    std::unique_ptr<platform::MidiKeyboard> keyboard = open_ ? open_() : nullptr;
    if (!keyboard || keyboard->status() != platform::KeyboardStatus::ready) {
        setListenDeviceAvailable(
            app_, source, false,
            reasonFor(keyboard ? keyboard->status() : platform::KeyboardStatus::noSequencer));
        return;
    }
    setListenDeviceAvailable(app_, source, true);
    // After a bare probe the local pointer destroys the keyboard on return.
    if (!wanted) return;
    keyboard_ = std::move(keyboard);
    notifier_ = std::make_unique<QSocketNotifier>(keyboard_->pollDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
}

void MidiKeyboardInput::close() {
    // The notifier watches a descriptor taken from the keyboard, so it must go first.
    notifier_.reset();
    keyboard_.reset();
    // Keys held when the sequencer closes can no longer be let go.
    app_.heard.clear(source);
}

void MidiKeyboardInput::drain() {
    if (!keyboard_ || app_.closed) return;
    keyboard_->drain([this](const platform::KeyboardNote& n) {
        if (n.kind == platform::KeyboardNote::Kind::released) {
            playedNoteUp(app_, source, n.note);
            return;
        }
        if (!playedNoteDown(app_, source, n.note)) return;
        const int note = n.note;
        // A played answer is timed from the moment its note is read, not from when it is judged.
        const std::int64_t at = app_.form.practice.answerTimes ? platform::monotonicNowMs() : noInputTime;
        // With this object as context, Qt drops the queued call if the object is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, note, at] {
                dispatchPlayed(app_, source, note, at);
                if (afterEvent_) afterEvent_();
            },
            Qt::QueuedConnection);
    });
    // Three fresh presses in one read give four calls: this one, then one after each judgement.
    if (afterEvent_) afterEvent_();
}

} // namespace lirabel::window
