// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lirabel::listen {

// Whether the pitch library (libaubio) is there. The first call loads it, with its hundred-odd
// dependencies (some tens of milliseconds); later calls return the kept answer at once. Without it
// no PitchDetector can be made: its constructor throws.
bool pitchLibraryLoads();

} // namespace lirabel::listen
