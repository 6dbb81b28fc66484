// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a known note starts in a recording, by its waveform: the synthesizer plays the same sample
// the same way every time, so the first milliseconds of a note rendered offline are the recording's
// own. A note held on at full level hides a new attack from any measure of level, and a piano
// note is near periodic after its first millisecond, so a match alone could fall a period late;
// what still sounds is therefore fitted from just before the search and taken away first, and the
// match counts the millisecond before the attack, where the new note must still be silent.

#include <cstddef>
#include <optional>
#include <span>

namespace lirabel::bench {

struct AttackFound {
    std::size_t at = 0; // the recording's sample where the note's first sample lies
    double match = 0.0; // normalised correlation there: 1 when nothing else sounds
    double gain = 0.0;  // the attack's level there, 1 for the level it was rendered at
};

// The lag in [from, to) where the recording over `attack`'s length, and the millisecond before,
// is most like the attack preceded by silence (the highest normalised correlation), or none when
// even there the correlation is below `least` (the note is not there).
std::optional<AttackFound> findAttack(std::span<const float> recording, std::span<const float> attack,
                                      std::size_t from, std::size_t to, double least = 0.25);

// A note that sounds already: its waveform as rendered from its note-on, held, placed at `at`.
struct Sounding {
    std::span<const float> wave;
    std::size_t at = 0;
};

// findAttack on what is left of the recording once the notes still sounding are taken away, each
// at the gain that fits the recording best over [fitFrom, from) (a released note is the same
// waveform fading, so near enough one gain over a search), or with `orAsItIs` on the recording as
// it is where that matches better: a stream that drops its queued blocks for a new note skips part
// of the held one, which then is not heard as rendered. The recording as it is can also match a
// neighbouring note's ringing, so a search for a note that may be missing goes without it.
std::optional<AttackFound> findAttackOver(std::span<const float> recording, std::span<const float> attack,
                                          std::span<const Sounding> sounding, std::size_t fitFrom,
                                          std::size_t from, std::size_t to, double least = 0.25,
                                          bool orAsItIs = true);

} // namespace lirabel::bench
