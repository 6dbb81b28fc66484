// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the grey note of a wrong played answer is written on the staff on show: at its written pitch,
// on the clef shown, and with flats where the asked note is written with a flat (a B♭ asked and an
// A♭ heard read better side by side than a B♭ beside a G♯).

#include "core/Lirabel.h"

#include <optional>

namespace lirabel {

struct HeardSpelling {
    int written;     // MIDI number at the staff's written pitch
    bool bassClef;   // else the treble clef
    bool preferFlat; // a black key is spelled as the flat of the step above
};

// Nothing while no wrong played answer is shown, or no note picture is.
std::optional<HeardSpelling> heardSpelling(const Lirabel& app);

} // namespace lirabel
