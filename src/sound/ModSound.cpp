// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/ModSound.h"

#include "sound/MidiMessages.h"

namespace lirabel {
namespace {

// Sends the drill's MIDI messages and keeps the state of the one output they go to. Opening
// records the device count and the handle, and a handle of 0 means no output to close or to report
// notes for. Programme changes and notes all pass through one sender, which drops them once the
// run is closed.
void send(Lirabel& app, std::uint32_t message) {
    // After shutdown the output is gone; a loop still unwinding must not reach it.
    if (app.closed) return;
    app.services.midi.shortMessage(app.state.sound.midiOut, message);
}

void selectProgram(Lirabel& app, int program, int holdTicks) {
    send(app, midi::programChange(program));
    app.state.sound.holdTicks = holdTicks;
}

} // namespace

void openSoundOutput(Lirabel& app) {
    auto& sound = app.state.sound;
    sound.midiDeviceCount = app.services.midi.deviceCount();
    if (sound.midiDeviceCount <= 0) {
        app.form.check[4].enabled = false;
        setButtonLook(app.form, LabelButton::playSound, Look::unavailable);
        return;
    }
    // The handle stays untouched on the early return above, though the count is already stored.
    sound.midiOut = app.services.midi.openDefault();
}

void closeSoundOutput(Lirabel& app) {
    auto& sound = app.state.sound;
    if (sound.midiOut == 0) return;
    app.services.midi.close(sound.midiOut);
    // Clearing the handle makes a second close do nothing.
    sound.midiOut = 0;
}

void selectPianoProgram(Lirabel& app) {
    selectProgram(app, midi::piano, 6);
}
void selectTrumpetProgram(Lirabel& app) {
    selectProgram(app, midi::trumpet, 4);
}
void selectFluteProgram(Lirabel& app) {
    selectProgram(app, midi::flute, 4);
}

void sendNoteOn(Lirabel& app, int semitone) {
    send(app, midi::noteOn(semitone));
    // The listener is optional, and hears of a note only while an output handle is held.
    if (app.ownNote && app.state.sound.midiOut != 0) app.ownNote(true);
}
void sendNoteOff(Lirabel& app, int semitone) {
    send(app, midi::noteOff(semitone));
    if (app.ownNote && app.state.sound.midiOut != 0) app.ownNote(false);
}

bool autoSoundEnabled(const Lirabel& app) {
    return app.state.sound.midiDeviceCount >= 1 && app.form.ticked(4);
}

} // namespace lirabel
