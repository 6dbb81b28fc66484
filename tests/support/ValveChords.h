// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "names/PictureIds.h"

#include <vector>

namespace lirabel::test {

// The valve keys of the first chord a fingering picture accepts, the opening key first: what a
// test presses to answer a trumpet question right.
inline std::vector<int> chordFor(int fingering) {
    switch (fingering) {
    case picture::fingeringOpen: return {0};
    case picture::fingering13: return {1, 3};
    case picture::fingering12: return {1, 2};
    case picture::fingering1: return {1};
    case picture::fingering2: return {2};
    case picture::fingering23: return {2, 3};
    default: return {1, 2, 3};
    }
}

} // namespace lirabel::test
