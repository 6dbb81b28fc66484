// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// The staff and the range in [Config]: Option1 and Option2, the indices of their option buttons.

// Selects the stored staff, then the stored range, each selection running its click handling.
// An index with no button counts as missing (staff 0, range 1); a range the staff does not offer
// ends where a click on the staff would have moved it from there.
void restoreStaffAndRange(Lirabel& app);

// Writes the selected staff and range (each only while one is selected).
void saveStaffAndRange(Lirabel& app);

} // namespace lirabel
