// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pitch and level of a mono input stream, one frame per hop: aubio's fast YIN over a sliding buffer.
// Cost: one FFT of `bufferSize` per hop (about 7 ms of one core per second of 48 kHz audio).
// Not thread-safe; feed it from one thread.

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace lirabel::listen {

struct PitchFrame {
    double timeMs;     // end of the hop this frame closes, from the first sample fed
    double hz;         // YIN's estimate; 0 where it found none
    double confidence; // 0..1, 1 for a perfectly periodic buffer
    double levelDb;    // RMS of the hop in dB full scale; -120 for digital silence
};

struct DetectorSetup {
    int sampleRate = 48000;
    // 2048 samples hold two periods of the piano's lowest note (G1, 49 Hz); 1024 miss it below F#2.
    int bufferSize = 2048;
    int hopSize = 256; // 5.3 ms at 48 kHz
};

class PitchDetector {
public:
    explicit PitchDetector(DetectorSetup setup = {});
    ~PitchDetector();
    PitchDetector(const PitchDetector&) = delete;
    PitchDetector& operator=(const PitchDetector&) = delete;

    const DetectorSetup& setup() const { return setup_; }

    // Takes samples in any lengths and returns the frames of the hops they completed; the span
    // stays valid until the next call.
    std::span<const PitchFrame> feed(std::span<const float> samples);

    // How the last octave check saw the buffer: the difference at YIN's lag and at twice it.
    std::pair<double, double> lastOctaveCheck() const { return lastOctaveCheck_; }
    double octaveRatio = 0.5;
    double octaveMargin = 0.03;

private:
    void analyseHop();
    double correctOctave(double hz) const;

    struct Aubio;
    DetectorSetup setup_;
    std::unique_ptr<Aubio> aubio_;
    std::vector<float> hop_;
    std::vector<float> window_; // the last bufferSize samples, as aubio sees them
    mutable std::pair<double, double> lastOctaveCheck_{};
    std::size_t filled_ = 0;
    std::size_t hopsDone_ = 0;
    std::vector<PitchFrame> frames_;
};

} // namespace lirabel::listen
