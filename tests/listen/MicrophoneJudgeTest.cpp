// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone's judge on real samples in blocks as the capture hands them over: a tone is judged
// once and ends, and the program's own notes, logged on the event thread's clock, silence it when
// they overlap what was heard, allowing for the time the capture took to deliver it.

#include "listen/MicrophoneJudge.h"
#include "HeardEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace lirabel::listen {
namespace {

constexpr int rate = 48000;
constexpr std::size_t block = 480; // 10 ms, as a server may deliver

// 300 ms of quiet, then `toneMs` of a harmonic tone at `note`, then quiet to `totalMs`.
std::vector<float> toneAt(double note, double toneMs, double totalMs = 1500.0) {
    const double f0 = 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
    std::vector<float> out(static_cast<std::size_t>(totalMs * rate / 1000.0), 0.0f);
    const auto start = static_cast<std::size_t>(0.3 * rate);
    const auto n = static_cast<std::size_t>(toneMs * rate / 1000.0);
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double env = std::min({1.0, t / 0.01, static_cast<double>(n - i) / (0.03 * rate)});
        double s = 0.0;
        for (int k = 1; k <= 3; ++k) s += std::sin(2 * std::numbers::pi * f0 * k * t) / (k * 2.0);
        out[start + i] = static_cast<float>(0.5 * env * s);
    }
    return out;
}

// Feeds `samples` in blocks stamped on a clock where sample 0 was heard at `clockStartMs`: the
// judge's own frame times count from zero, so only the stamps place them against the log.
Heard listen(MicrophoneJudge& judge, const std::vector<float>& samples, double clockStartMs) {
    Heard run;
    for (std::size_t at = 0; at < samples.size(); at += block) {
        const std::size_t n = std::min(block, samples.size() - at);
        const double endMs = clockStartMs + 1000.0 * static_cast<double>(at + n) / rate;
        for (const RuleEvent& e : judge.feed(std::span(samples).subspan(at, n), endMs))
            run.events.push_back(e);
    }
    return run;
}

TEST(MicrophoneJudge, JudgesATonceAgainstTheAskedNoteAndEndsIt) {
    OwnSoundLog own;
    MicrophoneJudge judge(own);
    judge.setTarget(57);
    const Heard run = listen(judge, toneAt(57, 500.0), 10'000.0);
    ASSERT_EQ(run.judged(), 1);
    EXPECT_TRUE(run.events.front().judgement.accepted);
    EXPECT_EQ(run.events.front().judgement.heardNote, 57);
    ASSERT_EQ(run.events.size(), 2u);
    EXPECT_EQ(run.events.back().kind, RuleEvent::Kind::ended);
    EXPECT_GT(judge.levelDb(), -130.0);

    MicrophoneJudge wrong(own);
    wrong.setTarget(59);
    const Heard other = listen(wrong, toneAt(57, 500.0), 10'000.0);
    ASSERT_EQ(other.judged(), 1);
    EXPECT_FALSE(other.events.front().judgement.accepted);
}

// The level the listening mark shows stays put while a note holds, however the server cuts its
// blocks (here a few samples, then the rest, where its ring wraps) and however low the note, and
// falls to silence after it.
TEST(MicrophoneJudge, TheLevelHoldsStillWhileANoteHolds) {
    const OwnSoundLog own;
    for (const double note : {31.0, 57.0, 84.0}) {
        MicrophoneJudge judge(own);
        const std::vector<float> x = toneAt(note, 1000.0, 1600.0);
        double lo = 0.0, hi = -200.0;
        std::size_t at = 0;
        for (std::size_t k = 0; at < x.size(); ++k) {
            const std::size_t n = std::min<std::size_t>(k % 2 == 0 ? 3 : 957, x.size() - at);
            judge.feed(std::span(x).subspan(at, n), 1000.0 * static_cast<double>(at + n) / rate);
            at += n;
            const double ms = 1000.0 * static_cast<double>(at) / rate;
            if (ms > 400.0 && ms < 1250.0)
                lo = std::min(lo, judge.levelDb()), hi = std::max(hi, judge.levelDb());
        }
        EXPECT_LT(hi - lo, 1.0) << note;
        EXPECT_GT(lo, -20.0) << note;
        EXPECT_EQ(judge.levelDb(), -120.0) << note;
    }
}

// The tone is heard from 300 ms after the clock start (10 000 ms) to 800 ms. An own note placed in
// the same clock mutes it when its sound (on to off plus tail and margin) reaches the attack.
TEST(MicrophoneJudge, OwnNotesMuteWhatOverlapsThemOnTheSharedClock) {
    struct Case {
        const char* what;
        std::optional<double> onMs, offMs;
        int judged;
    };
    const Case cases[] = {
        {"no note of our own", std::nullopt, std::nullopt, 1},
        {"our note sounding over the attack", 10'250.0, 10'600.0, 0},
        {"our note still held", 10'250.0, std::nullopt, 0},
        {"our note's release tail over the attack", 9'700.0, 9'800.0, 0},
        {"our note long over", 8'000.0, 8'100.0, 1},
        {"our note after the played one", 11'200.0, 11'300.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnSoundLog own;
        if (c.onMs) own.noteOn(*c.onMs);
        if (c.offMs) own.noteOff(*c.offMs);
        MicrophoneJudge judge(own);
        judge.setTarget(57);
        EXPECT_EQ(listen(judge, toneAt(57, 500.0), 10'000.0).judged(), c.judged);
    }
}

TEST(MicrophoneJudge, TheLogEndsNotesInOrderAndIgnoresAStrayOff) {
    OwnSoundLog own;
    own.noteOff(100.0); // nothing sounds: no note may be made up for it
    EXPECT_FALSE(own.mutes(150.0));
    own.noteOn(1000.0);
    own.noteOn(1100.0);
    own.noteOff(1200.0); // ends the first; the second still sounds
    EXPECT_TRUE(own.mutes(5000.0));
    own.noteOff(1300.0);
    EXPECT_TRUE(own.mutes(1300.0 + 600.0 + 100.0));
    EXPECT_FALSE(own.mutes(1300.0 + 600.0 + 200.0));
}

TEST(MicrophoneJudge, NoQuestionNoAcceptanceAndTheReferenceMovesTheScale) {
    OwnSoundLog own;
    MicrophoneJudge idle(own);
    for (const RuleEvent& e : listen(idle, toneAt(57, 500.0), 0.0).events) EXPECT_FALSE(e.judgement.accepted);

    // 45 cents below A3 at A4 = 440 Hz: A3 there, but G#3 when A4 is 442 Hz (8 cents higher).
    const std::vector<float> flat = toneAt(56.55, 500.0);
    for (const int a4 : {440, 442}) {
        SCOPED_TRACE(a4);
        MicrophoneJudge judge(own);
        judge.setTarget(57);
        judge.setReference(a4);
        const Heard run = listen(judge, flat, 0.0);
        ASSERT_EQ(run.judged(), 1);
        EXPECT_EQ(run.events.front().judgement.heardNote, a4 == 440 ? 57 : 56);
    }
}

} // namespace
} // namespace lirabel::listen
