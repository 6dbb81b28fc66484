// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An offline FluidSynth output driven by packed messages and rendered into a mono buffer, with the
// few measures the sound tests judge it by.

#include "platform/fluidsynth/FluidSynthMidi.h"

#include <string>
#include <vector>

namespace lirabel::test {

class SynthRender {
public:
    static constexpr int rate = 48000;

    SynthRender();
    // With the first of `soundFonts` that loads instead of the program's own choice.
    explicit SynthRender(std::vector<std::string> soundFonts);
    bool available() const { return handle_ != 0; }
    platform::MidiHandle handle() const { return handle_; }
    platform::FluidSynthMidi& midi() { return midi_; }

    void send(std::uint32_t message) { midi_.shortMessage(handle_, message); }
    // Renders `ms` more milliseconds and returns where they start in samples().
    std::size_t render(int ms);
    const std::vector<float>& samples() const { return mono_; }

private:
    platform::FluidSynthMidi midi_;
    platform::MidiHandle handle_ = 0;
    std::vector<float> mono_;
};

// True when one of the GM soundfonts the synthesizer looks for is on this system.
bool soundFontInstalled();

double rms(const std::vector<float>& s, std::size_t from, std::size_t count);
// Amplitude of the component at `hz`, Hann-windowed against leakage from its neighbours.
double amplitudeAt(const std::vector<float>& s, std::size_t from, std::size_t count, double hz);
// Amplitudes of the first `harmonics` partials of `fundamentalHz`, scaled to unit length: the
// timbre of a steady tone, independent of its loudness.
std::vector<double> harmonicProfile(const std::vector<float>& s, std::size_t from, std::size_t count,
                                    double fundamentalHz, int harmonics);
// Loudness in consecutive frames of `frameLength` samples, scaled to unit length: how a tone starts,
// swells or decays, independent of its level.
std::vector<double> envelope(const std::vector<float>& s, std::size_t from, std::size_t frameLength,
                             int frames);
// Cosine of two unit-length measures: 1 for the same shape, lower the more they differ.
double similarity(const std::vector<double>& a, const std::vector<double>& b);

} // namespace lirabel::test
