// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// Click handling of the staff buttons Option1(0..4): clef, Check3, the ranges the staff allows
// (moving the selection off one it does not), the show-syllable rule and the instrument; once
// start-up is over, a fresh drill.
void applyStaff(Lirabel& app, int staff);

// Click handling of the range buttons and of the shuffle box: a fresh drill once start-up is over.
void applyRange(Lirabel& app);
void applyShuffle(Lirabel& app);

// Installs the click handling of every option button and check box into the form model.
void bindClickHandlers(Lirabel& app);

} // namespace lirabel
