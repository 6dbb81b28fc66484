// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lirabel {

// Which ranges (Option2 index 0 to 3) a staff (Option1 index 0 to 4) offers, and where choosing
// the staff moves the range selection. Shared by the staff's click handling and by the restore of
// a stored staff and range, so that both end on the same range.
bool staffOffersRange(int staff, int range);

// The range selected after choosing `staff` while `range` is selected (-1: none): the same one
// when the staff offers it or no rule moves it, otherwise the staff's own choice.
int rangeAfterChoosingStaff(int staff, int range);

} // namespace lirabel
