// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// Counts the outputs once and opens the default one; with none, sound is switched off in the
// window (Check4 disabled, the play button unavailable).
void openSoundOutput(Lirabel& app);
// Closes the output if one was opened. Nothing is sent first.
void closeSoundOutput(Lirabel& app);

// Programme change and least hold for each family of staffs; sent whether or not an output is open.
void selectPianoProgram(Lirabel& app);
void selectTrumpetProgram(Lirabel& app);
void selectFluteProgram(Lirabel& app);

void sendNoteOn(Lirabel& app, int semitone);
void sendNoteOff(Lirabel& app, int semitone);

// A note sounds on its own only with an output and Check4 ticked.
bool autoSoundEnabled(const Lirabel& app);

} // namespace lirabel
