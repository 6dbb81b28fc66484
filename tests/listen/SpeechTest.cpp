// SPDX-License-Identifier: GPL-3.0-or-later
// Speech heard between the notes names no note: recorded voice prompts and synthesized sentences,
// loud and quiet over a quiet room, wherever the detector's hops fall, asked a note low, in the
// middle and high, give no judgement at all, in the clips the rule was tuned on and in those held out
// alike; and a note played right after speech is still judged once, right.

#include "ListeningCorpus.h"
#include "NoteRenders.h"
#include "SpeechClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lirabel::test {
namespace {

constexpr double rate = 48000.0;

// The clip at `peakDb` dB full scale, with 300 ms of room before it (and `shift` samples more, which
// moves the detector's hops against the speech) and 500 ms after, over a room at -60 dBFS.
std::vector<float> spoken(const SpeechClip& clip, double peakDb, const std::vector<float>& after = {},
                          std::size_t shift = 0) {
    std::vector<float> s(static_cast<std::size_t>(0.3 * rate) + shift, 0.0f);
    const auto gain = static_cast<float>(std::pow(10.0, peakDb / 20.0));
    for (const float x : clip.samples) s.push_back(x * gain);
    s.resize(s.size() + static_cast<std::size_t>(0.5 * rate), 0.0f);
    s.insert(s.end(), after.begin(), after.end());
    return withRoomAt(s, -60.0, 7);
}

std::string said(const std::vector<listen::Judgement>& judgements) {
    std::string s;
    for (const auto& j : judgements)
        s += (s.empty() ? "" : ", ") + std::to_string(j.heardNote) + (j.accepted ? " right" : " wrong") +
             " at " + std::to_string(static_cast<int>(j.onsetMs)) + " ms";
    return s.empty() ? "nothing" : s;
}

const SpeechCorpus& everyClip() {
    const SpeechCorpus& corpus = speechCorpus();
    std::string missing;
    for (const std::string& m : corpus.missing) missing += "\n  " + m;
    EXPECT_TRUE(corpus.missing.empty()) << "speech the listening tests need is missing:" << missing;
    EXPECT_EQ(corpus.clips.size(), 16u);
    return corpus;
}

TEST(Speech, NothingSpokenIsJudged) {
    int heldOut = 0;
    for (const SpeechClip& clip : everyClip().clips) {
        heldOut += clip.heldOut;
        for (const double peakDb : {-10.0, -25.0})
            for (const std::size_t shift : {0, 128}) {
                const auto samples = spoken(clip, peakDb, {}, shift);
                for (const int asked : {50, 62, 74})
                    EXPECT_EQ(said(listenTo(samples, asked).judgements), "nothing")
                        << clip.name << (clip.heldOut ? " (held out)" : " (tuned on)") << ", peak " << peakDb
                        << " dBFS, hops shifted by " << shift << " samples, asked " << asked;
            }
    }
    EXPECT_EQ(heldOut, 8);
}

// Right after a sentence, the note is heard once its pitch has held as a note's does.
TEST(Speech, ANotePlayedRightAfterSpeechIsJudged) {
    const listen::RuleSetup rule;
    const auto& clips = everyClip().clips;
    ASSERT_FALSE(clips.empty());
    // A recorded voice and a synthesized one.
    for (const SpeechClip* each : {&clips.front(), &clips.back()}) {
        const SpeechClip& clip = *each;
        const std::vector<float> note = heldTone(57.0, 700.0, {1.0, 0.5, 0.3, 0.2});
        const auto samples = spoken(clip, -10.0, note);
        const double noteOnMs =
            1000.0 * static_cast<double>(samples.size() - note.size()) / rate + madeLeadMs;
        const auto heard = listenTo(samples, 57).judgements;
        ASSERT_EQ(heard.size(), 1u) << clip.name << ": " << said(heard);
        EXPECT_TRUE(heard.front().accepted) << clip.name;
        EXPECT_NEAR(heard.front().onsetMs, noteOnMs, 15.0) << clip.name;
        EXPECT_LE(heard.front().decidedMs - noteOnMs, rule.settleMs + rule.wordHoldMs + 60.0) << clip.name;
    }
}

} // namespace
} // namespace lirabel::test
