// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace lirabel::midi {

// General MIDI programmes, counted from 0.
inline constexpr int piano = 0;    // Acoustic Grand Piano
inline constexpr int trumpet = 56; // Trumpet
inline constexpr int flute = 73;   // Flute

// Short messages on channel 1, packed status | data1 << 8 | data2 << 16.
constexpr std::uint32_t programChange(int program) {
    return 0xC0u | (static_cast<std::uint32_t>(program) << 8);
}
// Note 60 + semitone; the note-off carries velocity 127 like the note-on.
constexpr std::uint32_t noteOn(int semitone) {
    return 0x90u | (static_cast<std::uint32_t>(60 + semitone) << 8) | (127u << 16);
}
constexpr std::uint32_t noteOff(int semitone) {
    return 0x80u | (static_cast<std::uint32_t>(60 + semitone) << 8) | (127u << 16);
}

} // namespace lirabel::midi
