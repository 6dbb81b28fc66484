// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lirabel::platform::synth {

// 48 kHz is what desktop sound servers run at, so the stream reaches the device unresampled.
inline constexpr double sampleRate = 48000.0;
// Blocks of 256 frames, two of them buffered at the sound server (10.7 ms): the server asks for one
// while the other plays, so a note follows its key within about one block, and the rendering runs
// on the output's own thread, never starved by the window.
inline constexpr int periodSize = 256;
inline constexpr int periods = 2;
// The drill sounds one note at a time, two for a moment when a new one starts over a held one; a
// piano note may take two voices, and releases ring on.
inline constexpr int polyphony = 32;
// The library's default of 0.2 leaves room for a full orchestra; with a note or two at a time a single
// fortissimo note peaks between 0.15 and 0.3, and two together stay clear of clipping.
inline constexpr double gain = 0.8;

inline constexpr double latencySeconds() {
    return periodSize * periods / sampleRate;
}

} // namespace lirabel::platform::synth
