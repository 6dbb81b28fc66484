// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a MIDI keyboard's sequencer events mean to the drill, and which ports are worth listening to.
// Pure functions over alsa-lib's plain structures, so they test without a sequencer.

#include "platform/input/MidiKeyboard.h"
#include "platform/input/Sequencer.h"

#include <alsa/asoundlib.h>

#include <optional>

namespace lirabel::platform {

// A note-on with a velocity above 0 presses a key; a note-off, or a note-on with velocity 0 (running
// status keyboards send that), lets it go. Every other event means nothing here.
std::optional<KeyboardNote> translateSequencerEvent(const snd_seq_event_t& event);

// The event as the keyboard reads it: a note, a port announced, or nothing of interest.
SequencerEvent decodeSequencerEvent(const snd_seq_event_t& event);

// A port of another client that we can read from and subscribe to, other than the system's own
// timer and announce ports, and not one its owner keeps private.
bool worthSubscribing(int ourClient, int client, unsigned capabilities);

} // namespace lirabel::platform
