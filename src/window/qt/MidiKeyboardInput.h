// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"
#include "platform/input/MidiKeyboard.h"

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace lirabel::window {

// The MIDI keyboard on the event thread. The sequencer is open only while its tick is on; a
// notifier on its poll descriptor drains the notes that arrive. Each key's state is kept at once
// (a hold asking whether its note still sounds sees every release already read), and each fresh
// press is judged as its own queued window event, so a judgement's wait never sits inside a
// drain and presses are judged in order.
class MidiKeyboardInput final : public QObject {
public:
    using Open = std::function<std::unique_ptr<platform::MidiKeyboard>()>;

    // `afterEvent` runs after every note handled (the window draws the model again).
    MidiKeyboardInput(Lirabel& app, Open open, std::function<void()> afterEvent);
    ~MidiKeyboardInput() override;
    MidiKeyboardInput(const MidiKeyboardInput&) = delete;
    MidiKeyboardInput& operator=(const MidiKeyboardInput&) = delete;

    // Opens or closes the sequencer to match the tick, and reports whether it can be used. With
    // the tick off the sequencer is left alone unless `probe` asks whether it could be opened
    // (for the menu): it is then opened and closed again at once.
    void follow(bool probe = false);

private:
    void close();
    void drain();

    Lirabel& app_;
    Open open_;
    std::function<void()> afterEvent_;
    std::unique_ptr<platform::MidiKeyboard> keyboard_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace lirabel::window
