// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Speech, which a microphone in a room hears between the notes and which names no note: the voice
// prompts recorded for the sound system's speaker test (alsa-utils), and sentences spoken by a speech
// synthesizer (espeak-ng) into a temporary folder at run time.
//
// The listener's rule for speech was tuned on every other clip, in the fixed order below, and
// measured on the rest: `heldOut` says which half a clip is in.

#include <string>
#include <vector>

namespace lirabel::test {

struct SpeechClip {
    std::string name;
    std::vector<float> samples; // mono, 48 kHz, peaking at full scale
    bool recorded;              // a recording, as against synthesized
    bool heldOut;               // not used in tuning the rule
};

struct SpeechCorpus {
    std::vector<SpeechClip> clips;    // recorded first, in a fixed order
    std::vector<std::string> missing; // what could not be read or made, and why
};

// Gathered once per process.
const SpeechCorpus& speechCorpus();

// A plain 16-bit PCM WAVE file as mono 48 kHz floats (channels mixed, other rates resampled), or
// nothing when it cannot be read as one.
std::vector<float> readWave(const std::string& path);

} // namespace lirabel::test
