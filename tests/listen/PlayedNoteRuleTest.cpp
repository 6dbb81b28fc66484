// SPDX-License-Identifier: GPL-3.0-or-later
// The decision rule on scripted frames: the shapes of real attacks, one judgement per attack, the
// mute for the program's own sound and the concert pitch.

#include "listen/PlayedNoteRule.h"
#include "HeardEvents.h"
#include "listen/PitchScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace lirabel::listen {
namespace {

constexpr double hopMs = 256.0 * 1000.0 / 48000.0;

// A scripted input: per moment (ms from the onset) the fractional note (NaN for no pitch) and the
// level; before the onset the room is quiet at -70 dB.
struct Script {
    std::function<double(double)> note;
    std::function<double(double)> levelDb = [](double) { return -20.0; };
    double lengthMs = 600.0;
    double a4Hz = 440.0;
};

constexpr double leadMs = 200.0;

// Plays scripts one after another into one rule, on one clock; `muted` is asked with the time from
// the script's note-on.
class Player {
public:
    explicit Player(std::optional<int> target, RuleSetup setup = {}) : rule(setup) { rule.setTarget(target); }

    Heard play(const Script& s, const std::function<bool(double)>& muted = {}) {
        Heard run;
        const double start = clock_;
        for (; clock_ < start + leadMs + s.lengthMs + 300.0; clock_ += hopMs) {
            const double since = clock_ + hopMs - start - leadMs;
            const bool playing = since >= 0.0 && since < s.lengthMs;
            PitchFrame f{clock_ + hopMs, 0.0, 0.1, -70.0};
            if (playing) {
                const double n = s.note(since);
                f.levelDb = s.levelDb(since);
                if (!std::isnan(n)) {
                    f.hz = hzFromMidi(n, s.a4Hz);
                    f.confidence = 0.95;
                }
            }
            if (auto e = rule.step(f, muted && muted(since))) run.events.push_back(*e);
        }
        return run;
    }

    PlayedNoteRule rule;

private:
    double clock_ = 0.0;
};

Heard play(const Script& s, std::optional<int> target, RuleSetup setup = {}) {
    return Player(target, setup).play(s);
}

struct Shape {
    const char* name;
    Script script;
    int heard;
};

// Attacks as instruments make them. Each must be heard as its resting note.
TEST(PlayedNoteRule, AttackShapesAreHeardAsTheirRestingNote) {
    const Shape shapes[] = {
        {"steady", {[](double) { return 67.0; }}, 67},
        // A trumpet starts about a semitone low and rises over some 90 ms.
        {"glide up a semitone", {[](double t) { return 72.0 - std::exp(-t / 30.0); }}, 72},
        {"glide down a semitone", {[](double t) { return 72.0 + std::exp(-t / 30.0); }}, 72},
        // High flute notes first sound an octave low.
        {"octave low for 50 ms", {[](double t) { return t < 50.0 ? 84.0 - 12.0 : 84.0; }}, 84},
        {"no pitch for 30 ms", {[](double t) { return t < 30.0 ? std::nan("") : 64.0; }}, 64},
        // A note 40 cents sharp, held steady, is still that note.
        {"out of tune", {[](double) { return 62.4; }}, 62},
        {"vibrato",
         {[](double t) { return 69.0 + 0.2 * std::sin(t / 1000.0 * 2.0 * std::numbers::pi * 5.5); }},
         69},
    };
    for (const Shape& s : shapes) {
        const Heard run = play(s.script, s.heard);
        ASSERT_EQ(run.judged(), 1) << s.name;
        EXPECT_EQ(run.first().heardNote, s.heard) << s.name;
        EXPECT_TRUE(run.first().accepted) << s.name;
        EXPECT_GE(run.first().delayMs(), 0.0) << s.name;
    }
}

// The rule decides the note from what it hears, not from what was asked: a note played a semitone
// above the asked one glides up through it and must still be a wrong answer.
TEST(PlayedNoteRule, AGlideThroughTheAskedNoteIsAWrongAnswer) {
    const Script glide{[](double t) { return 73.0 - 1.2 * std::exp(-t / 30.0); }};
    for (const int asked : {72, 61, 85}) {
        const Heard run = play(glide, asked);
        ASSERT_EQ(run.judged(), 1) << asked;
        EXPECT_FALSE(run.first().accepted) << asked;
        EXPECT_EQ(run.first().heardNote, 73) << asked;
    }
}

// A vibrato of up to a hundred cents either way from the very attack swings over the boundaries to
// both neighbours: it is heard as the note it swings about, within one of its periods; a note scooped
// onto, even one that overshoots and rings before it settles, is still the note it settles on.
TEST(PlayedNoteRule, AWideVibratoIsHeardAsItsCentreAndAScoopAsItsRest) {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    const auto vibrato = [=](double centre, double cents, double hz) {
        return Script{[=](double t) { return centre + cents / 100.0 * std::sin(twoPi * hz * t / 1000.0); }};
    };
    const struct {
        const char* what;
        Script script;
        int asked, heard;
        double withinMs;
    } cases[] = {
        {"+-70 cents at 5.5 Hz", vibrato(69.0, 70.0, 5.5), 69, 69, 1000.0 / 5.5},
        {"+-100 cents at 4 Hz, down first", vibrato(64.0, -100.0, 4.0), 64, 64, 1000.0 / 4.0},
        {"+-100 cents at 7 Hz", vibrato(76.0, 100.0, 7.0), 76, 76, 1000.0 / 7.0},
        {"+-50 cents at 4 Hz", vibrato(57.0, 50.0, 4.0), 57, 57, 1000.0 / 4.0},
        {"+-70 cents about the note above the asked one", vibrato(70.0, 70.0, 5.5), 69, 70, 1000.0 / 5.5},
        {"a scoop from a semitone low that overshoots and rings",
         {[](double t) { return 73.0 - 1.2 * std::exp(-t / 40.0) * std::cos(twoPi * t / 150.0); }},
         72,
         73,
         RuleSetup{}.giveUpMs},
    };
    for (const auto& c : cases) {
        const Heard run = play(c.script, c.asked);
        ASSERT_EQ(run.judged(), 1) << c.what;
        EXPECT_EQ(run.first().heardNote, c.heard) << c.what;
        EXPECT_EQ(run.first().accepted, c.heard == c.asked) << c.what;
        EXPECT_LE(run.first().delayMs(), c.withinMs) << c.what;
    }
}

TEST(PlayedNoteRule, NothingPitchedOrNothingAskedGivesNoJudgement) {
    // Loud but unpitched (breath, a cough), and a pitch that never settles (a siren).
    EXPECT_EQ(play(Script{[](double) { return std::nan(""); }}, 60).judged(), 0);
    EXPECT_EQ(play(Script{[](double t) { return 60.0 + t / 20.0; }}, 60).judged(), 0);
    EXPECT_EQ(play(Script{[](double) { return 60.0; }}, std::nullopt).judged(), 0);
    // Too quiet to count as a note at all.
    EXPECT_EQ(play(Script{[](double) { return 60.0; }, [](double) { return -66.0; }}, 60).judged(), 0);
}

TEST(PlayedNoteRule, OneJudgementPerAttackAndItsEnd) {
    Player p(60);
    // A long held note is judged once and ends once.
    Heard held = p.play(Script{[](double) { return 60.0; }, [](double) { return -20.0; }, 3000.0});
    ASSERT_EQ(held.events.size(), 2u);
    EXPECT_EQ(held.events[0].kind, RuleEvent::Kind::judged);
    EXPECT_EQ(held.events[1].kind, RuleEvent::Kind::ended);
    EXPECT_EQ(held.events[1].judgement.heardNote, 60);

    // A lip slur to another note without a new attack judges nothing more.
    p.rule.setTarget(67);
    Heard slur = p.play(Script{[](double t) { return t < 300.0 ? 60.0 : 67.0; }});
    EXPECT_EQ(slur.judged(), 1);
    EXPECT_FALSE(slur.first().accepted);

    // Tongued again without silence: the level dips and jumps back, a new attack.
    Heard tongued = p.play(Script{[](double t) { return t < 300.0 ? 60.0 : 67.0; },
                                  [](double t) { return t >= 280.0 && t < 300.0 ? -35.0 : -20.0; }});
    ASSERT_EQ(tongued.judged(), 2);
    EXPECT_EQ(tongued.events.back().kind, RuleEvent::Kind::ended);
    EXPECT_TRUE(std::any_of(tongued.events.begin(), tongued.events.end(), [](const RuleEvent& e) {
        return e.kind == RuleEvent::Kind::judged && e.judgement.accepted && e.judgement.heardNote == 67;
    }));

    // A slow swell of a fading tone is no new attack.
    Heard swell =
        p.play(Script{[](double) { return 60.0; },
                      [](double t) { return t < 300.0 ? -20.0 - t / 10.0 : -50.0 + (t - 300.0) / 15.0; }});
    EXPECT_EQ(swell.judged(), 1);
}

// What the detector reports of sounds that are no held note: a knock whose pitch the detector's
// buffer still holds for a while after it has died away, a syllable whose pitch glides, and a low
// note whose hop levels swing within each of its periods, which is one note however it swings.
TEST(PlayedNoteRule, KnocksGlidesAndLowPeriodsAreNoExtraNotes) {
    const struct {
        const char* what;
        Script script;
        int judged;
    } cases[] = {
        {"a knock: 60 ms dying away, its pitch still reported after",
         {[](double t) { return t < 110.0 ? 47.0 : std::nan(""); },
          [](double t) { return t < 60.0 ? -20.0 - t / 4.0 : -68.0; }, 110.0},
         0},
        {"a syllable gliding down two semitones in 200 ms",
         {[](double t) { return 55.0 - t / 100.0; }, [](double) { return -20.0; }, 200.0},
         0},
        {"a syllable gliding up one semitone in 220 ms",
         {[](double t) { return 50.0 + t / 220.0; }, [](double) { return -20.0; }, 220.0},
         0},
        {"G1 held, each period's hop levels swinging by 16 dB",
         {[](double) { return 31.0; },
          [](double t) { return -20.0 - 16.0 * (std::fmod(t, 1000.0 / 49.0) > 10.0); }, 1500.0},
         1},
        {"G1 dying away over 1.2 s, swinging the same way",
         {[](double) { return 31.0; },
          [](double t) { return -15.0 - t / 30.0 - 16.0 * (std::fmod(t, 1000.0 / 49.0) > 10.0); }, 1200.0},
         1},
    };
    for (const auto& c : cases) EXPECT_EQ(play(c.script, 47).judged(), c.judged) << c.what;
}

// Speech: a vowel holds its pitch for a few tens of ms, as a note's first ones do, but it comes in the
// middle of other syllables that named no note, or late in a sound that went on unnamed, or while its
// level dies away. Such a pitch counts only once held as a note is held; from quiet, or after a judged
// note, a note is decided as soon as ever.
TEST(PlayedNoteRule, ASyllableHoldingItsPitchBrieflyIsNoNote) {
    const Script glide{[](double t) { return 55.0 - t / 100.0; }, [](double) { return -20.0; }, 200.0};
    const auto vowel = [](double lengthMs) {
        return Script{[](double) { return 57.0; }, [](double) { return -20.0; }, lengthMs};
    };
    const auto lateRest = [](double lengthMs) {
        return Script{[](double t) { return t < 180.0 ? 60.0 - t / 90.0 : 57.0; },
                      [](double) { return -20.0; }, 180.0 + lengthMs};
    };
    // Falling 10 dB over its first 40 ms, as a high piano string's strike does before its pitch has
    // come to rest, and as far as a vowel dies away: a note all the same.
    const auto struck = [](double lengthMs) {
        return Script{[](double) { return 57.0; }, [](double t) { return -20.0 - std::min(t, 40.0) / 4.0; },
                      lengthMs};
    };
    const double hold = RuleSetup{}.wordHoldMs, settle = RuleSetup{}.settleMs;
    const struct {
        const char* what;
        std::vector<Script> scripts; // played one after another, half a second apart
        int judged;                  // of the last script
        double fromMs, toMs;         // its decision, from its attack
    } cases[] = {
        {"a vowel held 140 ms after a syllable that named no note", {glide, vowel(140.0)}, 0, 0, 0},
        {"a note held on after a syllable that named no note",
         {glide, vowel(600.0)},
         1,
         settle + hold - hopMs,
         settle + hold + 2 * hopMs},
        {"a vowel coming to rest 180 ms into its sound, held 140 ms", {lateRest(140.0)}, 0, 0, 0},
        {"a note coming to rest as late, held on",
         {lateRest(600.0)},
         1,
         180.0 + hold - hopMs,
         180.0 + hold + 2 * hopMs},
        {"a string struck from quiet, 10 dB down by the time its pitch holds, steady 120 ms",
         {struck(120.0)},
         1,
         0,
         settle + RuleSetup{}.steadyMs + 2 * hopMs},
        // What the rule cannot tell from a note: one vowel alone, from quiet.
        {"a vowel held 140 ms from quiet", {vowel(140.0)}, 1, 0, settle + RuleSetup{}.steadyMs + 2 * hopMs},
        {"a note after a judged note",
         {vowel(600.0), vowel(600.0)},
         1,
         0,
         settle + RuleSetup{}.steadyMs + 2 * hopMs},
    };
    for (const auto& c : cases) {
        Player p(57);
        Heard last;
        for (const Script& s : c.scripts) last = p.play(s);
        ASSERT_EQ(last.judged(), c.judged) << c.what;
        if (c.judged == 0) continue;
        EXPECT_TRUE(last.first().accepted) << c.what;
        EXPECT_GE(last.first().delayMs(), c.fromMs) << c.what;
        EXPECT_LE(last.first().delayMs(), c.toMs) << c.what;
    }
}

// A note 30 cents off, wavering by a few cents, is heard as held, not only once it has been held
// long enough to count as a note played near the boundary.
TEST(PlayedNoteRule, ANoteThirtyCentsOffIsHeardAsSoonAsItHolds) {
    for (const double off : {0.3, -0.3}) {
        const Heard run = play(Script{[=](double t) { return 62.0 + off + 0.05 * std::sin(t / 7.0); }}, 62);
        ASSERT_EQ(run.judged(), 1) << off;
        EXPECT_EQ(run.first().heardNote, 62) << off;
        EXPECT_LT(run.first().delayMs(), RuleSetup{}.driftMs) << off;
    }
}

// While the program's own note may be heard nothing is judged, and a note that began then stays
// unjudged after the mute ends; the next attack counts again.
TEST(PlayedNoteRule, AttacksInTheMuteAreNeverJudged) {
    Player p(60);
    const Script note{[](double) { return 60.0; }};
    EXPECT_EQ(p.play(note, [](double t) { return t < 10.0; }).judged(), 0) << "muted at the attack";
    EXPECT_EQ(p.play(note, [](double t) { return t > 5.0 && t < 30.0; }).judged(), 0)
        << "muted before the decision";
    EXPECT_EQ(p.play(note).judged(), 1) << "the next attack, unmuted";
}

// The concert pitch moves the boundaries between semitones: a tone 45 cents above A4 at 442 Hz is A4
// there, but above the half-way mark to B-flat at 440 Hz.
TEST(PlayedNoteRule, JudgesAgainstTheChosenConcertPitch) {
    const Script sharpA{[](double) { return 69.45; }, [](double) { return -20.0; }, 600.0, 442.0};
    RuleSetup at442;
    at442.a4Hz = referenceHz(442);
    EXPECT_EQ(play(sharpA, 69, at442).first().heardNote, 69);
    EXPECT_EQ(play(sharpA, 69).first().heardNote, 70);
    EXPECT_DOUBLE_EQ(referenceHz(440), 440.0);
    EXPECT_DOUBLE_EQ(referenceHz(441), 440.0) << "an unreadable setting counts as 440";
    EXPECT_NEAR(midiFromHz(442.0, 442.0), 69.0, 1e-12);
    EXPECT_NEAR(midiFromHz(hzFromMidi(31.0, 440.0), 440.0), 31.0, 1e-9);
}

} // namespace
} // namespace lirabel::listen
