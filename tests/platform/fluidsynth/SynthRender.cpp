// SPDX-License-Identifier: GPL-3.0-or-later
#include "SynthRender.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>
#include <utility>

namespace lirabel::test {
namespace {

// Runs the synthesizer without an audio device, gathers what it renders as mono samples and
// measures stretches of them. Callers alternate sending messages and rendering, so a position in
// the buffer is also a time: sample 48000 is one second in. The spectral and loudness profiles are
// scaled to unit length, which lets similarity() be a plain dot product.
platform::FluidSynthMidi::Options offline(std::vector<std::string> soundFonts = platform::gmSoundFonts()) {
    platform::FluidSynthMidi::Options o;
    o.offline = true;
    o.soundFonts = std::move(soundFonts);
    return o;
}

} // namespace

SynthRender::SynthRender() : SynthRender(platform::gmSoundFonts()) {}

SynthRender::SynthRender(std::vector<std::string> soundFonts) : midi_(offline(std::move(soundFonts))) {
    // Without exactly one device the handle stays 0, which available() reports as false.
    if (midi_.deviceCount() == 1) handle_ = midi_.openDefault();
}

std::size_t SynthRender::render(int ms) {
    // Widened before multiplying, as an int product would overflow from 44740 ms on. 300 ms gives
    // 14400 frames.
    const auto frames = static_cast<std::size_t>(rate) * static_cast<std::size_t>(ms) / 1000;
    std::vector<float> left(frames), right(frames);
    const std::size_t start = mono_.size();
    // The stretch is filled with silence first, so a failed render still advances the buffer by
    // the requested time and later offsets stay right.
    mono_.resize(start + frames, 0.0f);
    if (midi_.renderFrames(left.data(), right.data(), static_cast<int>(frames)))
        for (std::size_t i = 0; i < frames; ++i) mono_[start + i] = 0.5f * (left[i] + right[i]);
    return start;
}

bool soundFontInstalled() {
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined counts as false instead of
    // throwing.
    for (const std::string& path : platform::gmSoundFonts())
        if (std::filesystem::is_regular_file(path, ec)) return true;
    return false;
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0.0;
    // at() throws if the stretch runs past the end of the buffer. The count must be above zero, as
    // the mean divides by it.
    for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(s.at(i)) * s.at(i);
    return std::sqrt(sum / static_cast<double>(count));
}

double amplitudeAt(const std::vector<float>& s, std::size_t from, std::size_t count, double hz) {
    // One bin of the Fourier transform, at any frequency.
    const double w = 2.0 * std::numbers::pi * hz / SynthRender::rate;
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i);
        // The window falls to zero at both ends; dividing by count - 1 needs at least two samples.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t / static_cast<double>(count - 1));
        const double x = hann * s.at(from + i);
        re += x * std::cos(w * t);
        im -= x * std::sin(w * t);
    }
    // Taking the magnitude drops the phase, so where the tone starts does not matter. A steady
    // sine of amplitude 1 reads about 0.25: half from the window, half from the correlation.
    // Comparisons between readings are unaffected.
    return std::hypot(re, im) / static_cast<double>(count);
}

std::vector<double> harmonicProfile(const std::vector<float>& s, std::size_t from, std::size_t count,
                                    double fundamentalHz, int harmonics) {
    std::vector<double> profile;
    double norm = 0.0;
    for (int k = 1; k <= harmonics; ++k) {
        profile.push_back(amplitudeAt(s, from, count, fundamentalHz * k));
        norm += profile.back() * profile.back();
    }
    // Silence keeps its zeros rather than dividing by zero, and then scores 0 against anything.
    if (norm > 0.0)
        for (double& a : profile) a /= std::sqrt(norm);
    return profile;
}

std::vector<double> envelope(const std::vector<float>& s, std::size_t from, std::size_t frameLength,
                             int frames) {
    std::vector<double> e;
    double norm = 0.0;
    for (int f = 0; f < frames; ++f) {
        // Frames follow each other without overlap: 50 of 960 samples cover exactly one second.
        e.push_back(rms(s, from + static_cast<std::size_t>(f) * frameLength, frameLength));
        norm += e.back() * e.back();
    }
    if (norm > 0.0)
        for (double& a : e) a /= std::sqrt(norm);
    return e;
}

double similarity(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) dot += a[i] * b[i];
    return dot;
}

} // namespace lirabel::test
