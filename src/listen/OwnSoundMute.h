// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program never judges its own sound. A note it plays reaches the microphone from its note-on
// until its release has died away, and later still by the capture and output latencies; the caller
// gives the times it switched its notes on and off and asks whether a moment is muted.

#include <optional>
#include <span>

namespace lirabel::listen {

struct OwnNote {
    double onMs;
    std::optional<double> offMs; // none while the note still sounds
};

struct MuteTimes {
    double releaseTailMs = 600.0; // the synthesizer's longest release in our programmes (piano)
    double marginMs = 150.0;      // output plus capture latency, with room to spare
};

// True when `atMs` lies from a note's on up to its off plus the tail and the margin, for any note.
// The margin also covers the detector's buffer, which reaches 43 ms back from a frame's time.
bool ownSoundMutes(double atMs, std::span<const OwnNote> notes, MuteTimes times = {});

} // namespace lirabel::listen
