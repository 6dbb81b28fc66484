// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every note of every staff's range, as the General MIDI synthesizer plays it, rendered offline, and
// the listener run over it: the rendered table the listening tests and the benchmark share.

#include "listen/PlayedNoteRule.h"

#include <optional>
#include <string>
#include <vector>

namespace lirabel::test {

struct RenderedNote {
    std::string staff;          // the staff whose range holds it
    std::string instrument;     // "piano", "trumpet" or "flute"
    int note;                   // sounding MIDI note
    std::vector<float> samples; // mono, 48 kHz
    std::size_t onsetSample;    // where the note-on was sent
    std::size_t offSample;      // where the note-off was sent
};

enum class Condition {
    clean,
    noisy,          // white noise 20 dB below the note's level, from the clip's start
    strongHarmonic, // the second harmonic raised 12 dB, as in a trumpet's upper register
};
const char* conditionName(Condition c);

// Every distinct sounding note of each staff's question sets (sounding note = 60 + semitone), staff
// by staff: piano treble and bass, trumpet and bugle on programme 56, flute on 73. Empty when no GM
// soundfont is installed.
std::vector<RenderedNote> renderStaffRanges();

// The clip as the microphone would hear it under `condition`; the noise is seeded by the note.
std::vector<float> heardAs(const RenderedNote& note, Condition condition);

struct ListenOutcome {
    std::vector<listen::Judgement> judgements;
    int endings = 0;
    std::vector<double> endedAtMs; // where each ending was given, to the 10 ms piece, from the start
};

// Runs a fresh detector and rule over `samples` with `target` as the asked note.
ListenOutcome listenTo(const std::vector<float>& samples, std::optional<int> target,
                       const listen::RuleSetup& setup = {});

} // namespace lirabel::test
