// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer itself, rendered offline: notes sound, stop, and the three programmes are heard
// as three instruments.

#include "SynthRender.h"

#include "sound/MidiMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lirabel::test {
namespace {

constexpr double middleC = 261.6256;
constexpr std::size_t msFrames(int ms) {
    return static_cast<std::size_t>(SynthRender::rate) * ms / 1000;
}

class FluidSynthSound : public ::testing::Test {
protected:
    void SetUp() override {
        if (!soundFontInstalled()) GTEST_SKIP() << "no General MIDI soundfont installed";
    }
};

struct Family {
    const char* name;
    int program;
    int holdMs; // holdTicks × 50 ms
};
constexpr Family families[] = {
    {"piano", midi::piano, 300}, {"trumpet", midi::trumpet, 200}, {"flute", midi::flute, 200}};

TEST_F(FluidSynthSound, NoteSoundsWithinItsHoldAndDiesAwayAfterTheNoteOff) {
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        SynthRender off;
        ASSERT_TRUE(off.available());
        off.send(midi::programChange(f.program));
        off.send(midi::noteOn(0));
        off.render(f.holdMs);
        off.send(midi::noteOff(0));
        const std::size_t release = off.render(1000);

        // The same note never switched off: whatever is quiet later is the note-off's doing.
        SynthRender held;
        held.send(midi::programChange(f.program));
        held.send(midi::noteOn(0));
        held.render(f.holdMs + 1000);

        const double during = rms(off.samples(), 0, msFrames(f.holdMs));
        const std::size_t late = release + msFrames(700);
        const double after = rms(off.samples(), late, msFrames(300));
        EXPECT_GT(during, 0.01);
        EXPECT_LT(after, during / 1000);
        EXPECT_GT(rms(held.samples(), late, msFrames(300)), 0.005);
    }
}

TEST_F(FluidSynthSound, TheThreeProgrammesSoundDifferent) {
    // Middle C held for a second: its partials in the steady part and its loudness over time. Two
    // instruments differ when either is clearly unlike; the same one twice matches in both.
    struct Timbre {
        std::vector<double> partials, loudness;
    };
    const auto timbre = [](int program) {
        SynthRender r;
        r.send(midi::programChange(program));
        r.send(midi::noteOn(0));
        r.render(1000);
        return Timbre{harmonicProfile(r.samples(), msFrames(100), msFrames(200), middleC, 10),
                      envelope(r.samples(), 0, msFrames(20), 50)};
    };
    const auto alike = [](const Timbre& a, const Timbre& b) {
        return std::min(similarity(a.partials, b.partials), similarity(a.loudness, b.loudness));
    };

    std::vector<Timbre> heard;
    for (const Family& f : families) heard.push_back(timbre(f.program));
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_GT(alike(heard[i], timbre(families[i].program)), 0.999) << families[i].name;
        for (std::size_t j = i + 1; j < heard.size(); ++j)
            EXPECT_LT(alike(heard[i], heard[j]), 0.95) << families[i].name << " vs " << families[j].name;
    }
}

TEST_F(FluidSynthSound, EachNoteSoundsAtItsOwnPitch) {
    // The lowest, middle and highest note the drill asks for, on the flute, whose tone is nearly a
    // pure fundamental: the note's own frequency stands far above the semitones either side.
    for (const int semitone : {-29, 0, 36}) {
        SCOPED_TRACE(semitone);
        SynthRender r;
        r.send(midi::programChange(midi::flute));
        r.send(midi::noteOn(semitone));
        r.render(1000);
        const auto at = [&](int note) {
            const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
            return amplitudeAt(r.samples(), msFrames(200), msFrames(800), hz);
        };
        const int note = 60 + semitone;
        EXPECT_GT(at(note), 10 * at(note - 1));
        EXPECT_GT(at(note), 10 * at(note + 1));
    }
}

TEST_F(FluidSynthSound, NothingSoundsOnTheNullHandleOrAfterClose) {
    SynthRender r;
    ASSERT_TRUE(r.available());
    r.midi().shortMessage(0, midi::noteOn(0));
    r.render(300);
    EXPECT_EQ(rms(r.samples(), 0, msFrames(300)), 0.0);

    r.midi().close(r.handle());
    r.midi().shortMessage(r.handle(), midi::noteOn(0)); // a stale handle reaches nothing
    float left[64], right[64];
    EXPECT_FALSE(r.midi().renderFrames(left, right, 64));
}

} // namespace
} // namespace lirabel::test
