// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hum of the mains, 50 or 60 Hz, that a microphone picks up from a lamp, an amplifier or a
// badly earthed cable: a steady pitch that switches on with a jump and would pass for a note.

namespace lirabel::listen {

// Whether a pitch heard at `hz` may be mains hum: 50 or 60 Hz, give or take the half hertz a grid
// drifts by and a little for the detector's own error. Hum rich in harmonics (a transformer's buzz)
// still repeats once a mains period and is heard there. Its cost, at A4 = 440 Hz: a G1 played 14
// to 50 cents sharp (49.4 to 50.4 Hz) is never judged, nor a G-sharp 1 over 44 cents flat, an
// A-sharp 1 over 33 cents sharp or a B1 over 32 cents flat. Notes an octave or more higher are
// left alone.
bool isMainsHum(double hz);

} // namespace lirabel::listen
