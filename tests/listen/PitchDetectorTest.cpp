// SPDX-License-Identifier: GPL-3.0-or-later
// The detector on synthetic tones: every register of the staffs, the octave a strong second harmonic
// tempts YIN to, noise, and input arriving in any lengths.

#include "listen/PitchDetector.h"
#include "listen/PitchScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace lirabel::listen {
namespace {

// Half a second of a tone with the given harmonic amplitudes (the first is the fundamental).
std::vector<float> tone(double note, std::vector<double> harmonics) {
    const double f0 = hzFromMidi(note, 440.0);
    std::vector<float> out(24000);
    double norm = 0.0;
    for (double a : harmonics) norm += a;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        double s = 0.0;
        for (std::size_t k = 0; k < harmonics.size(); ++k)
            s += harmonics[k] *
                 std::sin(2.0 * std::numbers::pi * f0 * static_cast<double>(k + 1) * t + 0.3 * k);
        out[i] = static_cast<float>(0.3 * s / norm);
    }
    return out;
}

TEST(PitchDetector, FindsTheFundamentalInEveryRegister) {
    const struct {
        const char* timbre;
        std::vector<double> harmonics;
    } timbres[] = {
        {"pure", {1.0}},
        {"bright", {1.0, 0.6, 0.4, 0.3, 0.2}},
        {"second harmonic +12 dB", {1.0, 4.0}},
        {"second harmonic +12 dB with more", {1.0, 4.0, 0.7, 0.5}},
        {"weak fundamental", {0.3, 1.0, 0.8, 0.5}},
    };
    // From the piano's G1 to the flute's C7.
    for (const double note : {31.0, 43.0, 52.0, 60.0, 67.0, 72.0, 79.0, 84.0, 91.0, 96.0}) {
        for (const auto& t : timbres) {
            PitchDetector detector;
            const auto frames = detector.feed(tone(note, t.harmonics));
            ASSERT_EQ(frames.size(), 24000u / 256u);
            // Once the buffer holds only the tone.
            for (std::size_t i = 2048 / 256; i < frames.size(); ++i) {
                ASSERT_GT(frames[i].hz, 0.0) << t.timbre << " " << note;
                EXPECT_NEAR(midiFromHz(frames[i].hz, 440.0), note, 0.1)
                    << t.timbre << " " << note << " frame " << i;
                EXPECT_GT(frames[i].confidence, 0.8) << t.timbre << " " << note;
            }
        }
    }
}

// YIN reads the older half of its buffer: above G3 the short buffer reads a new note up to half a
// buffer (two hops) sooner than the 2048 samples alone would, and never later, not even where the
// long buffer's octave check finds an octave drop at once.
TEST(PitchDetector, ANewNoteAboveG3IsReadSooner) {
    const struct {
        double from, to;
        int hopsSooner;
    } steps[] = {{69.0, 72.0, 2}, {57.0, 55.0, 1}, {76.0, 75.0, 1}, {84.0, 72.0, 0}};
    for (const auto& step : steps) {
        std::vector<float> x = tone(step.from, {1.0, 0.5, 0.3});
        const std::vector<float> next = tone(step.to, {1.0, 0.5, 0.3});
        x.insert(x.end(), next.begin(), next.end());
        const auto firstHopReading = [&](DetectorSetup setup) {
            PitchDetector detector(setup);
            const auto frames = detector.feed(x);
            for (std::size_t i = 24000 / 256; i < frames.size(); ++i)
                if (frames[i].hz > 0.0 && frames[i].confidence >= 0.5 &&
                    std::abs(midiFromHz(frames[i].hz, 440.0) - step.to) < 0.1)
                    return static_cast<int>(i);
            return -1;
        };
        DetectorSetup longOnly;
        longOnly.shortBufferSize = 0;
        const int soon = firstHopReading({}), late = firstHopReading(longOnly);
        ASSERT_GT(late, 0) << step.from << " to " << step.to;
        ASSERT_GT(soon, 0) << step.from << " to " << step.to;
        EXPECT_LE(soon + step.hopsSooner, late) << step.from << " to " << step.to;
    }
}

TEST(PitchDetector, NoiseHasNoConfidentPitch) {
    std::mt19937 random(7);
    std::normal_distribution<double> white(0.0, 0.1);
    std::vector<float> noise(48000);
    for (float& s : noise) s = static_cast<float>(white(random));
    PitchDetector detector;
    int confident = 0;
    for (const PitchFrame& f : detector.feed(noise)) confident += f.confidence >= 0.5;
    EXPECT_LE(confident, 2);
}

TEST(PitchDetector, PiecesOfAnyLengthGiveTheSameFrames) {
    const std::vector<float> x = tone(69.0, {1.0, 0.5});
    PitchDetector reference, pieces;
    const auto referenceSpan = reference.feed(x);
    const std::vector<PitchFrame> expected(referenceSpan.begin(), referenceSpan.end());
    std::vector<PitchFrame> got;
    const std::size_t lengths[] = {1, 255, 256, 257, 480, 1000, 3};
    for (std::size_t at = 0, k = 0; at < x.size(); ++k) {
        const auto n = std::min(lengths[k % std::size(lengths)], x.size() - at);
        for (const PitchFrame& f : pieces.feed(std::span<const float>(x).subspan(at, n))) got.push_back(f);
        at += n;
    }
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].timeMs, 1000.0 * 256.0 * static_cast<double>(i + 1) / 48000.0);
        EXPECT_DOUBLE_EQ(got[i].hz, expected[i].hz);
        EXPECT_DOUBLE_EQ(got[i].levelDb, expected[i].levelDb);
    }
}

// Pitch left unworked for a while: the frames then carry their level only, and the first frame once
// it is wanted again has exactly the pitch of a detector that worked it out all along, however long
// the pause (a buffer holds 8 hops), with a new note begun during it: above G3, where the short
// buffer reads it, and from below, where the frames of the change have no pitch.
TEST(PitchDetector, PitchWantedAgainIsAsIfNeverPaused) {
    for (const double firstNote : {57.0, 50.0}) {
        std::vector<float> x = tone(firstNote, {1.0, 0.6, 0.3});
        const std::vector<float> second = tone(64.0, {1.0, 0.2});
        x.insert(x.end(), second.begin(), second.end());
        const std::size_t hop = 256;
        PitchDetector reference;
        const auto all = reference.feed(x);
        const std::vector<PitchFrame> expected(all.begin(), all.end());
        for (std::size_t paused : {1u, 3u, 7u, 8u, 9u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 40u}) {
            SCOPED_TRACE(testing::Message() << firstNote << ", then " << paused << " hops without pitch");
            PitchDetector lazy;
            // Paused from hop 80 on; the second tone starts at hop 93.
            const std::size_t from = 80, to = from + paused;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                lazy.setPitchWanted(i < from || i >= to);
                const auto frames = lazy.feed(std::span<const float>(x).subspan(i * hop, hop));
                ASSERT_EQ(frames.size(), 1u);
                const PitchFrame& f = frames.front();
                EXPECT_DOUBLE_EQ(f.levelDb, expected[i].levelDb) << "hop " << i;
                if (i >= from && i < to) {
                    EXPECT_EQ(f.hz, 0.0) << "hop " << i;
                    EXPECT_EQ(f.confidence, 0.0) << "hop " << i;
                } else {
                    ASSERT_DOUBLE_EQ(f.hz, expected[i].hz) << "hop " << i;
                    ASSERT_DOUBLE_EQ(f.confidence, expected[i].confidence) << "hop " << i;
                }
            }
        }
    }
}

} // namespace
} // namespace lirabel::listen
