// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pitch and level of a mono input stream, one frame per hop: aubio's fast YIN over a sliding buffer,
// with a check for a deeper dip just past the lag YIN took (a low string's early dip) and of the
// octave below (a strong second harmonic makes it take half the period).
//
// YIN compares the older half of its buffer with what follows it, so for a high note its estimate
// is that of the sound from a whole buffer to half a buffer ago: 21 ms late with the 2048 samples
// a low note needs. Above the lowest notes a second YIN over the latest half of the buffer reads
// the same pitch 11 ms sooner, and is taken wherever the long buffer agrees with it to within a
// semitone; where they disagree the pitch has just changed (a flute's note leaving its octave-low
// start, a new note slurred in), and the frame has no pitch until the long buffer has caught up.
// Nor has the frame where the long buffer's pitch crosses into or out of the short one's range: the
// estimate would jump by the 11 ms between them, and a glide crossing there would seem to pause.
// Cost: about 20 ms of one core per second of 48 kHz audio while the pitch is wanted (13 of them
// for the long buffer), almost nothing while only the level is. Not thread-safe.

#include <cstddef>
#include <memory>
#include <optional>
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
    // The octave below is taken when the buffer repeats over twice YIN's lag with less than this
    // share of the difference at YIN's lag, and by at least the margin; a true note repeats about
    // equally well over one period and two, so it never moves.
    double octaveRatio = 0.5;
    double octaveMargin = 0.03;
    // By the same measure, a far deeper dip up to this many times YIN's lag is taken instead: the
    // period of a low string whose stretched partials gave YIN an early dip.
    double nearbyDipRange = 1.3;
    std::pair<double, double> searchAboveConfidence{0.5, 0.92}; // only for YIN's confidence in this range
    // The second, short buffer (0: none), asked once the long buffer's pitch is at least this high:
    // 1024 samples still hold two periods of 94 Hz, and the octave check over them reaches down to
    // 188 Hz, so every note it is asked about keeps that check.
    int shortBufferSize = 1024;
    double shortFromHz = 190.4;  // the boundary between F#3 and G3, where no note held in tune sits
    double agreeSemitones = 1.0; // the two buffers agree within this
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

    // Whether the hops still to come need their pitch (on at first). Off, a frame carries only its
    // level (no pitch, confidence 0) and YIN is not run; once on again, the first frame's pitch is
    // exactly what it would have been had YIN run all along.
    void setPitchWanted(bool wanted) { pitchWanted_ = wanted; }
    // The samples still needed to complete the hop under way.
    std::size_t samplesToNextHop() const { return hop_.size() - filled_; }

private:
    void analyseHop();
    void catchUpAubio();
    struct Estimate {
        double hz = 0.0;
        double confidence = 0.0;
    };
    // The estimate of the long or the short YIN, which has just taken the hop, with its dips checked
    // over the samples it holds (the latest of window_).
    Estimate estimate(bool shortBuffer) const;
    double deeperDipAbove(std::span<const float> buffer, double hz) const;
    double correctOctave(std::span<const float> buffer, double hz) const;

    struct Aubio;
    DetectorSetup setup_;
    std::unique_ptr<Aubio> aubio_;
    std::vector<float> hop_;
    std::vector<float> window_; // the last bufferSize samples, as aubio sees them
    std::size_t filled_ = 0;
    std::size_t hopsDone_ = 0;
    bool pitchWanted_ = true;
    std::size_t hopsAubioMissed_ = 0; // the latest hops of window_ that aubio has not seen
    std::optional<bool> lastAbove_;   // whether the last hop's long estimate asked the short buffer
    std::vector<PitchFrame> frames_;
};

} // namespace lirabel::listen
