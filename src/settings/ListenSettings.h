// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// The choices of answering by playing, in their own section [Listen]: Microphone and MidiKeyboard
// (0/1, any other number on), A4 (440 or 442). A value that is not a number, or an A4 other than
// 442, counts as missing: off, 440.
void restoreListenChoices(Lirabel& app);

// Writes [Listen] only when the user chose something in the menu during this run, so a run that
// never touches it leaves the file exactly as the drill's own keys leave it.
void saveListenChoices(Lirabel& app);

} // namespace lirabel
