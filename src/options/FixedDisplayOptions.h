// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// Click handling of Check1..Check4: what changes on screen the moment a box changes.
void applyNoteFixed(Lirabel& app);      // Check1
void applySyllableFixed(Lirabel& app);  // Check2
void applyFingeringFixed(Lirabel& app); // Check3
void applySoundFixed(Lirabel& app);     // Check4: nothing on screen; read when a note could sound

} // namespace lirabel
