// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the microphone may hear, made at run time and kept in memory: every question's note as a
// sampled General MIDI instrument plays it (clean, a little out of tune, in room noise, with reverb),
// low and high additive tones (steady, decaying, with vibrato, with a weak fundamental), and sounds
// that are no note (speech-like syllables, glides, knocks, breath, clicks, noise). Each row says
// which judgements listening to it must give.

#include "listen/PlayedNoteRule.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lirabel::test {

struct CorpusClip {
    std::string name;           // instrument or kind, note and condition, for the failure messages
    std::string instrument;     // "piano", "trumpet", "flute", or the kind of made sound
    std::vector<float> samples; // mono, 48 kHz
    std::optional<int> note;    // the sounding MIDI note played; none for a sound that is no note
    double onsetMs;             // where the note (or the first sound) begins in the clip
    bool sampled;               // rendered from the soundfont, as against made here
};

// Renders once per process. Empty when the sampled soundfont is not installed.
const std::vector<CorpusClip>& sampledClips();
// Made here, always there.
const std::vector<CorpusClip>& madeClips();

// Room noise at `belowDb` under the clip's level while its note sounds, and a small room's reverb.
std::vector<float> inRoomNoise(const CorpusClip& clip, double belowDb);
std::vector<float> withReverb(const std::vector<float>& samples);

// Room noise at `rmsDbfs` dB full scale RMS over the whole of `samples`.
std::vector<float> withRoomAt(const std::vector<float>& samples, double rmsDbfs, unsigned seed);

// A harmonic tone (amplitude of each partial, the fundamental first) on `note` for `lengthMs`,
// after 300 ms of silence and followed by 500 ms of it, up in 10 ms and down in the last 40; its
// pitch `centsAt` cents off the note at each ms from its start, its peak at `peak` of full scale.
inline constexpr double madeLeadMs = 300.0;
std::vector<float> heldTone(double note, double lengthMs, const std::vector<double>& harmonics,
                            const std::function<double(double)>& centsAt = {}, double peak = 0.3);

} // namespace lirabel::test
