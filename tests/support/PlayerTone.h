// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player's sound as a microphone hears it, block by block: a harmonic tone with a short attack
// (10 ms) and release (20 ms), over the hiss of a quiet room. The fake microphones of the tests
// fill their blocks from it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

namespace lirabel::test {

class PlayerTone {
public:
    static constexpr int rate = 48000;

    // The next block, with `note` (a sounding MIDI number; -1 quiet) played from its start.
    void fill(std::span<float> block, int note) {
        if (note != note_) {
            if (note >= 0) {
                step_ = 2.0 * std::numbers::pi * 440.0 * std::pow(2.0, (note - 69.0) / 12.0) / rate;
                heldNote_ = note;
            }
            note_ = note;
        }
        for (float& s : block) {
            const double target = note_ >= 0 ? 1.0 : 0.0;
            envelope_ +=
                target > envelope_ ? 1.0 / (0.010 * rate) : -std::min(envelope_, 1.0 / (0.020 * rate));
            envelope_ = std::min(envelope_, 1.0);
            double tone = 0.0;
            if (envelope_ > 0.0 && heldNote_ >= 0)
                for (int k = 1; k <= 3; ++k) tone += std::sin(phase_ * k) / (k * 2.0);
            phase_ += step_;
            if (phase_ > 2.0 * std::numbers::pi * 1000.0) phase_ = std::fmod(phase_, 2.0 * std::numbers::pi);
            noise_ = noise_ * 1664525u + 1013904223u;
            const double hiss = (static_cast<double>(noise_ >> 8) / (1u << 24) - 0.5) * 6e-4;
            s = static_cast<float>(0.5 * envelope_ * tone + hiss);
        }
    }

private:
    int note_ = -1;
    int heldNote_ = -1;
    double step_ = 0.0;
    double phase_ = 0.0;
    double envelope_ = 0.0;
    std::uint32_t noise_ = 12345u;
};

} // namespace lirabel::test
