// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The first milliseconds of a note as the program's synthesizer plays it (the same soundfont, the
// piano at velocity 127, mixed to mono as a mono recording of the stereo output hears it), rendered
// offline for AttackMatch.

#include "platform/fluidsynth/FluidSynthMidi.h"

#include <vector>

namespace lirabel::bench {

class AttackRender {
public:
    static constexpr int rate = 48000;

    explicit AttackRender(int programme = 0);
    bool available() const { return handle_ != 0; }
    // `ms` milliseconds of MIDI note `note` from its note-on, started from silence.
    std::vector<float> attack(int note, int ms);
    // `ms` milliseconds of MIDI note `note` from its note-on, released after `heldFrames` frames
    // (taken down to whole blocks, as the synthesizer takes a note-off at a block's start).
    std::vector<float> released(int note, int heldFrames, int ms);
    // `frames` frames of whatever sounds now, after the messages sent so far; a message takes
    // effect at the first 64-frame block boundary after it.
    std::vector<float> render(int frames);
    void send(std::uint32_t message) { midi_.shortMessage(handle_, message); }
    // Renders on until nothing sounds (at most 10 s), in whole blocks.
    void untilSilent();

private:
    platform::FluidSynthMidi midi_;
    platform::MidiHandle handle_ = 0;
};

std::uint32_t noteOnMessage(int note);
std::uint32_t noteOffMessage(int note);

} // namespace lirabel::bench
