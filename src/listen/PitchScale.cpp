// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/PitchScale.h"

#include <cmath>

namespace lirabel::listen {

double referenceHz(int a4) {
    return a4 == 442 ? 442.0 : 440.0;
}

double midiFromHz(double hz, double a4Hz) {
    // Needs `hz` above zero, as log2 of 0 is minus infinity; 880 against 440 gives 69 + 12 * 1 =
    // 81.
    return 69.0 + 12.0 * std::log2(hz / a4Hz);
}

double hzFromMidi(double note, double a4Hz) {
    return a4Hz * std::exp2((note - 69.0) / 12.0);
}

} // namespace lirabel::listen
