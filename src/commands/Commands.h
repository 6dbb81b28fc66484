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

} // namespace lirabel
