// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DrillState.h"
#include "core/Form.h"
#include "core/HeardNotes.h"
#include "platform/EventPlatform.h"
#include "platform/MidiBackend.h"
#include "platform/ProfileFile.h"
#include "platform/RandomSource.h"
#include "platform/WindowPlacement.h"

#include <functional>
#include <memory>

namespace lirabel {

struct CommandWaits; // commands/CommandWaits.h

// The platform services one program run talks to.
struct Services {
    platform::EventPlatform& events;
    platform::MidiBackend& midi;
    platform::ProfileFile& profile;
    platform::WindowPlacement& placement;
    platform::RandomSource& random;
};

// One program run: the drill state, the window's model and the platform behind them. Every
// operation takes it by reference; tests build as many as they like.
struct Lirabel {
    explicit Lirabel(Services s) : services(s) {}
    Lirabel(const Lirabel&) = delete;
    Lirabel& operator=(const Lirabel&) = delete;

    DrillState state;
    Form form;
    HeardNotes heard;       // played notes sounding now, from the microphone and the MIDI keyboard
    bool formReady = false; // start-up has restored the options

    // Set once shutdown has saved and closed the output. Every waiting command leaves at its next
    // tick and touches neither the window nor the output again.
    bool closed = false;

    // How deep command handlers are nested inside each other's waits right now, and the most seen.
    int nesting = 0;
    int deepestNesting = 0;
    // Fresh key-downs, left presses on the label buttons and played notes that reached the gate of
    // their command (refused or not): none is ever dropped, so this follows what the window delivered.
    long pressesHandled = 0;

    // Kept by the command loops while they pump: what the innermost waiting command waits for, and
    // the window events held back until it is over. Made by the first command that needs it.
    std::shared_ptr<CommandWaits> waits;

    Services services;

    // Hears each note of the program's own switched on (true) or off, as it is sent; the
    // microphone's judge uses it to leave the program's own sound unjudged. Empty while unused.
    std::function<void(bool on)> ownNote;

    // Told of every command as it reaches its gate (its key code, or -1 for a played note) and again
    // when it is over, for checks that follow the commands rather than the events that brought
    // them. Empty while unused.
    std::function<void(int code, bool starting)> commandObserver;
};

// The question on show; row 0, the blank display, before the first step. A missed note asked
// again stands in for the set's question it follows.
inline QuestionRow currentRow(const Lirabel& app) {
    if (app.state.missed.returning) return *app.state.missed.returning;
    return rowOf(app.state.table, app.state.currentQuestion);
}

} // namespace lirabel
