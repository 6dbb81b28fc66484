// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Frequencies as MIDI note numbers against the chosen concert pitch (A4 = MIDI 69).

namespace lirabel::listen {

// The two tunings offered: 440 Hz, and 442 Hz as many Japanese ensembles tune. Anything else
// (an unreadable setting) counts as 440.
double referenceHz(int a4);

// Fractional MIDI note of `hz`; 69.0 is A4 at `a4Hz`.
double midiFromHz(double hz, double a4Hz);
double hzFromMidi(double note, double a4Hz);

} // namespace lirabel::listen
