// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// The commands behind the key table. Each checks its own gate and returns at once, changing
// nothing, when it fails. Commands that last are loops of ticks (pump, wait, poll) in which
// other commands run nested.
void commandNext(Lirabel& app);         // Right
void commandBack(Lirabel& app);         // Left
void commandShowNote(Lirabel& app);     // Up
void commandShowSyllable(Lirabel& app); // Down: the syllable, and the fingering on the trumpet staff
void commandPlaySound(Lirabel& app);    // Space, for as long as it is held
void commandReset(Lirabel& app);        // Esc

// A letter answer, C..B or H for B.
void judgeLetter(Lirabel& app, int code);

// A valve key 0..3 (digit row or numeric pad) going down on the trumpet staff.
void valveKeyDown(Lirabel& app, int code);

// Marks a valve key as let go; other codes change nothing.
void releaseValveKey(Lirabel& app, int code);

// A played answer: `note` (a MIDI number) heard from the microphone or played on the MIDI
// keyboard, judged against the question on show. A correct one moves on when the played note
// ends (app.heard), a wrong one keeps its red lamp lit until then.
void judgePlayed(Lirabel& app, HeardSource source, int note);

// The note that answers the question on show: its sounding pitch for the microphone, its written
// pitch (what the staff shows) for the MIDI keyboard.
int playedTarget(const Lirabel& app, HeardSource source);

} // namespace lirabel
