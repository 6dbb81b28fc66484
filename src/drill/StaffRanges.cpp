// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/StaffRanges.h"

#include <array>

namespace lirabel {
namespace {

// Treble, bass, B-flat trumpet, two-turn signal bugle, flute.
constexpr std::array<std::array<bool, 4>, 5> offered{{
    {true, true, true, false},
    {true, true, true, false},
    {true, true, false, false},
    {false, true, false, false},
    {false, false, false, true},
}};

} // namespace

// The bounds are checked first because a range of -1 (none selected) would otherwise index outside
// the table.
bool staffOffersRange(int staff, int range) {
    if (staff < 0 || staff >= static_cast<int>(offered.size()) || range < 0 || range >= 4) return false;
    return offered[static_cast<std::size_t>(staff)][static_cast<std::size_t>(range)];
}

// Must agree with the table above: for staff 0 to 4 and range 0 to 3 the result is a range the
// staff offers. Moving to the trumpet with range 2 gives 1.
int rangeAfterChoosingStaff(int staff, int range) {
    switch (staff) {
    case 0:
    case 1: return range == 3 ? 1 : range;
    case 2: return range == 2 || range == 3 ? 1 : range;
    case 3: return 1;
    case 4: return 3;
    default: return range;
    }
}

} // namespace lirabel
