// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drill/Lirabel.h"

namespace lirabel {

// Click handling of Check1..Check4: what changes on screen the moment a box changes.
void applyNoteFixed(Lirabel& app);      // Check1
void applySyllableFixed(Lirabel& app);  // Check2
void applyFingeringFixed(Lirabel& app); // Check3
void applySoundFixed(Lirabel& app);     // Check4: nothing on screen; read when a note could sound

// Caption of Label8(1) and the look of the show-syllable button, from Check2, Check3 and
// whether Check3 is enabled (the trumpet staff). The caption names what Down still reveals.
void applySyllableButtonRule(Lirabel& app);

} // namespace lirabel
