// SPDX-License-Identifier: GPL-3.0-or-later
// The listener over every note of every staff's range, as the synthesizer plays it: clean, in noise
// and with a strong second harmonic, and over noise and silence alone.

#include "NoteRenders.h"
#include "listen/MicrophoneJudge.h"
#include "listen/PitchDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace lirabel::test {
namespace {

const std::vector<RenderedNote>& table() {
    static const std::vector<RenderedNote> notes = renderStaffRanges();
    return notes;
}

class RenderedTable : public ::testing::TestWithParam<Condition> {
protected:
    void SetUp() override {
        if (table().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    }
};

std::string where(const RenderedNote& n) {
    return n.staff + " note " + std::to_string(n.note);
}

// One judgement per note, right to the semitone and the octave; the clean and noisy cases allow no
// miss at all, the harmonic-heavy one at most 2 % octave errors and nothing else.
TEST_P(RenderedTable, EveryNoteIsHeardExactlyOnce) {
    const Condition condition = GetParam();
    int octaveErrors = 0;
    for (const RenderedNote& n : table()) {
        const ListenOutcome o = listenTo(heardAs(n, condition), n.note);
        ASSERT_EQ(o.judgements.size(), 1u) << where(n);
        const listen::Judgement& j = o.judgements.front();
        EXPECT_EQ(o.endings, 1) << where(n) << ": the note's end is reported once";
        const int off = j.heardNote - n.note;
        if (off != 0 && off % 12 == 0 && condition == Condition::strongHarmonic) {
            ++octaveErrors;
            continue;
        }
        EXPECT_EQ(j.heardNote, n.note) << where(n);
        EXPECT_TRUE(j.accepted) << where(n);
        // Decided after the note began, while it was still held.
        const double onMs = 1000.0 * static_cast<double>(n.onsetSample) / 48000.0;
        const double offMs = 1000.0 * static_cast<double>(n.offSample) / 48000.0;
        EXPECT_GT(j.decidedMs, onMs) << where(n);
        EXPECT_LT(j.decidedMs, offMs) << where(n);
        // The flute's breath attack swells over some 50 ms; out of noise it clears the gate part way.
        EXPECT_NEAR(j.onsetMs, onMs, 50.0) << where(n);
    }
    EXPECT_LE(octaveErrors * 50, static_cast<int>(table().size())) << octaveErrors << " octave errors";
    RecordProperty("octave_errors", octaveErrors);
}

// The microphone works out a hop's pitch only while the rule decides a note. Against a detector that
// works out every hop, each note must be judged the same, at the same moment, and end the same.
TEST_P(RenderedTable, PitchOnlyWhileDecidingChangesNoJudgement) {
    for (const RenderedNote& n : table()) {
        const std::vector<float> clip = heardAs(n, GetParam());
        listen::PitchDetector detector;
        listen::PlayedNoteRule rule;
        rule.setTarget(n.note);
        ListenOutcome everyHop;
        for (const listen::PitchFrame& frame : detector.feed(clip))
            if (const auto event = rule.step(frame, false)) {
                if (event->kind == listen::RuleEvent::Kind::judged)
                    everyHop.judgements.push_back(event->judgement);
                else
                    ++everyHop.endings;
            }
        const ListenOutcome lazy = listenTo(clip, n.note);
        ASSERT_EQ(lazy.judgements.size(), everyHop.judgements.size()) << where(n);
        EXPECT_EQ(lazy.endings, everyHop.endings) << where(n);
        for (std::size_t i = 0; i < lazy.judgements.size(); ++i) {
            EXPECT_EQ(lazy.judgements[i].heardNote, everyHop.judgements[i].heardNote) << where(n);
            EXPECT_DOUBLE_EQ(lazy.judgements[i].onsetMs, everyHop.judgements[i].onsetMs) << where(n);
            EXPECT_DOUBLE_EQ(lazy.judgements[i].decidedMs, everyHop.judgements[i].decidedMs) << where(n);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Conditions, RenderedTable,
                         ::testing::Values(Condition::clean, Condition::noisy, Condition::strongHarmonic),
                         [](const auto& info) {
                             switch (info.param) {
                             case Condition::clean: return std::string("Clean");
                             case Condition::noisy: return std::string("WhiteNoise20dB");
                             case Condition::strongHarmonic: return std::string("SecondHarmonicPlus12dB");
                             }
                             return std::string("Other");
                         });

// The asked note a semitone below the played one is what a trumpet's rising attack passes through,
// and the octave above is what a detector fooled by the second harmonic would hear: both are wrong
// answers, and the heard note is still the played one.
TEST(RenderedTableWrongAnswers, NeighbourAndOctaveTargetsAreRejected) {
    if (table().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    for (const RenderedNote& n : table()) {
        if (n.instrument == "piano") continue;
        for (const int asked : {n.note - 1, n.note + 12}) {
            const ListenOutcome o = listenTo(n.samples, asked);
            ASSERT_EQ(o.judgements.size(), 1u) << where(n) << " asked " << asked;
            EXPECT_FALSE(o.judgements.front().accepted) << where(n) << " asked " << asked;
            EXPECT_EQ(o.judgements.front().heardNote, n.note) << where(n) << " asked " << asked;
        }
    }
}

// A fluent player reads on: each staff's notes played a second apart, low to high, each struck while
// the one before still rings out, and asked in that order as the drill moves on after each right
// answer. Every note is heard right, once: a high piano note, whose strike dies away fast, is a note
// and not a syllable of speech.
TEST(RenderedTableFluent, NotesASecondApartAreEachHeardRightOnce) {
    if (table().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    for (const char* staff : {"treble", "bass", "trumpet", "flute"}) {
        std::vector<const RenderedNote*> notes;
        for (const RenderedNote& n : table())
            if (n.staff == staff) notes.push_back(&n);
        std::sort(notes.begin(), notes.end(), [](auto* a, auto* b) { return a->note < b->note; });
        ASSERT_FALSE(notes.empty()) << staff;
        constexpr std::size_t rate = 48000, apart = rate;
        std::vector<float> clip;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const RenderedNote& n = *notes[i];
            const std::size_t at = rate / 4 + i * apart;
            const std::size_t from = n.onsetSample;
            // Played close to the microphone: every note peaking at -12 dBFS.
            float loudest = 0.0f;
            for (const float v : n.samples) loudest = std::max(loudest, std::abs(v));
            const float gain =
                loudest > 0.0f ? static_cast<float>(std::pow(10.0, -12.0 / 20.0)) / loudest : 1.0f;
            if (clip.size() < at + n.samples.size() - from) clip.resize(at + n.samples.size() - from, 0.0f);
            for (std::size_t k = from; k < n.samples.size(); ++k) clip[at + k - from] += gain * n.samples[k];
        }
        clip.resize(clip.size() + rate, 0.0f);
        const listen::OwnSoundLog own;
        listen::MicrophoneJudge judge(own);
        std::size_t asked = 0;
        judge.setTarget(notes[asked]->note);
        std::vector<int> right(notes.size(), 0);
        int wrong = 0;
        constexpr std::size_t block = rate / 200; // 5 ms, as the sound server hands them over
        for (std::size_t i = 0; i + block <= clip.size(); i += block) {
            const double endMs = 1000.0 * static_cast<double>(i + block) / rate;
            for (const listen::RuleEvent& e : judge.feed(std::span(clip).subspan(i, block), endMs)) {
                if (e.kind != listen::RuleEvent::Kind::judged) continue;
                if (!e.judgement.accepted) {
                    ++wrong;
                    ADD_FAILURE() << staff << ": heard " << e.judgement.heardNote << " while "
                                  << notes[asked]->note << " was asked";
                    continue;
                }
                ++right[asked];
                if (asked + 1 < notes.size()) judge.setTarget(notes[++asked]->note);
            }
        }
        for (std::size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ(right[i], 1) << staff << " note " << notes[i]->note << " (the " << i << "th)";
        EXPECT_EQ(wrong, 0) << staff;
    }
}

// Noise with no note in it, started abruptly from silence at several levels, and digital silence:
// nothing to judge, whatever is asked.
TEST(RenderedTableNoNote, NoiseAndSilenceGiveNoJudgement) {
    std::mt19937 random(18);
    for (const double dbfs : {-60.0, -40.0, -20.0, -6.0}) {
        std::normal_distribution<double> white(0.0, std::pow(10.0, dbfs / 20.0));
        std::vector<float> clip(48000 / 2, 0.0f);
        clip.resize(48000 * 3);
        for (std::size_t i = 48000 / 2; i < clip.size(); ++i) clip[i] = static_cast<float>(white(random));
        const ListenOutcome o = listenTo(clip, 69);
        EXPECT_TRUE(o.judgements.empty())
            << "noise at " << dbfs << " dBFS heard as " << o.judgements.front().heardNote;
    }
    EXPECT_TRUE(listenTo(std::vector<float>(48000 * 2, 0.0f), 60).judgements.empty());
}

} // namespace
} // namespace lirabel::test
