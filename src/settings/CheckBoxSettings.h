// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// The five check boxes in [Config]: Check1 to Check5, 0 for clear and any other number ticked.

// Ticks, in order, each box stored as ticked (a missing key or one that is no number: Check1,
// Check4 and Check5 ticked), each tick running the box's click handling.
void restoreCheckBoxes(Lirabel& app);

// Writes all five, 1 or 0.
void saveCheckBoxes(Lirabel& app);

} // namespace lirabel
