// SPDX-License-Identifier: GPL-3.0-or-later
// The listener over the corpus: each played note gives exactly one judgement, of the note played,
// right when it was asked and wrong when the octave or a neighbour was; each sound that is no note
// gives none.

#include "ListeningCorpus.h"
#include "NoteRenders.h"

#include <gtest/gtest.h>

#include <string>

namespace lirabel::test {
namespace {

std::string said(const std::vector<listen::Judgement>& judgements) {
    std::string s;
    for (const auto& j : judgements)
        s += (s.empty() ? "" : ", ") + std::to_string(j.heardNote) + (j.accepted ? " right" : " wrong");
    return s.empty() ? "nothing" : s;
}

// Listens to `samples` asked `asked` and checks the judgements are exactly one of `played`.
void expectOneJudgement(const std::string& row, const std::vector<float>& samples, int played, int asked) {
    const std::string expected = std::to_string(played) + (asked == played ? " right" : " wrong");
    EXPECT_EQ(said(listenTo(samples, asked).judgements), expected) << row << ", asked " << asked;
}

// The octave of a played note that a detector might fall into: below for the high register, where
// the flute's first partial is weak, above elsewhere.
int octaveTwin(int note) {
    return note >= 72 ? note - 12 : note + 12;
}

TEST(ListeningCorpus, SampledInstrumentsGiveOneJudgementPerNote) {
    if (sampledClips().empty()) GTEST_SKIP() << "the sampled GM soundfont is not installed";
    for (const CorpusClip& clip : sampledClips()) {
        const int note = *clip.note;
        const bool inTune = clip.name.find("cents") == std::string::npos;
        expectOneJudgement(clip.name, clip.samples, note, note);
        if (!inTune) continue;
        for (const int asked : {octaveTwin(note), note - 1, note + 1})
            expectOneJudgement(clip.name, clip.samples, note, asked);
        const struct {
            const char* what;
            std::vector<float> samples;
        } heard[] = {{"room noise 20 dB below", inRoomNoise(clip, 20.0)},
                     {"reverb", withReverb(clip.samples)}};
        for (const auto& h : heard) {
            const std::string row = clip.name + " in " + h.what;
            expectOneJudgement(row, h.samples, note, note);
            expectOneJudgement(row, h.samples, note, octaveTwin(note));
        }
    }
}

TEST(ListeningCorpus, MadeTonesGiveOneJudgementPerNote) {
    for (const CorpusClip& clip : madeClips()) {
        if (!clip.note) continue;
        if (clip.name == "30 cents sharp 31") {
            // 49.85 Hz: where the mains hum, which is never judged.
            EXPECT_EQ(said(listenTo(clip.samples, 31).judgements), "nothing") << clip.name;
            continue;
        }
        expectOneJudgement(clip.name, clip.samples, *clip.note, *clip.note);
        expectOneJudgement(clip.name, clip.samples, *clip.note, octaveTwin(*clip.note));
    }
}

// A wide vibrato from the attack may take one of its periods to show its centre, past the attack's
// settling part in which nothing is decided, and no longer.
TEST(ListeningCorpus, AWideVibratoIsJudgedWithinOnePeriod) {
    int rows = 0;
    for (const CorpusClip& clip : madeClips()) {
        const auto at = clip.instrument.find(" cents at ");
        if (clip.instrument.rfind("vibrato +-", 0) != 0 || at == std::string::npos) continue;
        const double periodMs = 1000.0 / std::stod(clip.instrument.substr(at + 10));
        const auto heard = listenTo(clip.samples, *clip.note).judgements;
        ASSERT_EQ(heard.size(), 1u) << clip.name;
        EXPECT_LE(heard.front().decidedMs - clip.onsetMs, periodMs + listen::RuleSetup{}.settleMs)
            << clip.name;
        ++rows;
    }
    EXPECT_EQ(rows, 54);
}

TEST(ListeningCorpus, SoundsThatAreNoNoteGiveNoJudgement) {
    for (const CorpusClip& clip : madeClips()) {
        if (clip.note) continue;
        // Asked a note in the voice's range, one far above it, and the lowest, which hum lies on.
        for (const int asked : {50, 79, 31})
            EXPECT_EQ(said(listenTo(clip.samples, asked).judgements), "nothing")
                << clip.name << ", asked " << asked;
    }
}

} // namespace
} // namespace lirabel::test
