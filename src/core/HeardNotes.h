// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lirabel {

// Where a played answer comes from: the microphone hears the instrument's sounding pitch, the MIDI
// keyboard reports the key, which is the written pitch.
enum class HeardSource : std::uint8_t { microphone = 0, midiKeyboard = 1 };

inline constexpr int midiNoteCount = 128;

// Which played notes are sounding now, per source: the live state a played answer's hold asks
// about, as a letter answer's hold asks whether its key is still down.
struct HeardNotes {
    std::array<std::array<bool, midiNoteCount>, 2> down{};

    static bool valid(int note) { return note >= 0 && note < midiNoteCount; }
    bool isDown(HeardSource source, int note) const {
        return valid(note) && down[static_cast<std::size_t>(source)][static_cast<std::size_t>(note)];
    }
    void set(HeardSource source, int note, bool on) {
        if (valid(note)) down[static_cast<std::size_t>(source)][static_cast<std::size_t>(note)] = on;
    }
    void clear(HeardSource source) { down[static_cast<std::size_t>(source)] = {}; }
};

} // namespace lirabel
