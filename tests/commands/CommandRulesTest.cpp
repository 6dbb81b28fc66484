// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that decide what a key does while another command waits: keys that name no command
// do nothing at all, held-back commands run in the order they came, a held Space or a held
// answer key lets commands run under it, and a note reported twice is judged once. Each case
// stands beside a control that shows the same moment reacting to a key that does count.

#include "CommandFixture.h"
#include "ValveChords.h"

#include "commands/Dispatch.h"
#include "names/PictureIds.h"
#include "options/ListenChoices.h"

#include <gtest/gtest.h>

namespace lirabel::test {
namespace {

// What a feedback does when one more key comes 220 ms (a lamp) or 120 ms (a note) into it.
enum class Moment {
    wrongLamp, // E, wrong for A3, tapped at 1000: the red lamp lit to 1500 when nothing cuts it
    nextNote,  // Right at 1000 steps on: its note and pressed look last its holdTicks
};

struct StrayCase {
    const char* name;
    Moment moment;
    const char* staff; // Option1
    int key;
    bool cuts; // a command: it waits its turn and ends the feedback's time-alone wait
};

void PrintTo(const StrayCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyDuringAFeedback : public ::testing::TestWithParam<StrayCase> {};

TEST_P(KeyDuringAFeedback, EndsItOnlyWhenItNamesACommand) {
    const StrayCase& c = GetParam();
    TestApp t;
    start(t, {{"Option1", c.staff}});
    tap(t, key::right, 0); // question 1
    t.events.runUntilIdle(900);
    const int question = t.app.state.currentQuestion;
    // The end of the first span of waits through which the red lamp, or the next button's
    // pressed look, stayed on.
    std::optional<Ms> shownUntil;
    bool started = false;
    t.events.onWait = [&](Ms from, int) {
        const bool on =
            c.moment == Moment::wrongLamp ? lit(t, Lamp::red) : look(t, LabelButton::next) == Look::pressed;
        if (on) started = true;
        if (started && !on && !shownUntil) shownUntil = from;
    };
    tap(t, c.moment == Moment::wrongLamp ? key::letterE : key::right, 1000);
    const Ms cutAt = c.moment == Moment::wrongLamp ? 1220 : 1120; // ends the wait as it comes
    tap(t, c.key, cutAt);
    t.events.runUntilIdle();
    if (!shownUntil) shownUntil = t.events.now();

    const Ms fullEnd = c.moment == Moment::wrongLamp ? 1500 : 1000 + t.app.state.sound.holdTicks * 50;
    EXPECT_EQ(*shownUntil, c.cuts ? cutAt : fullEnd);
    if (c.moment == Moment::nextNote) {
        const Notes notes = t.midi.notes();
        ASSERT_GE(notes.size(), 4u);
        EXPECT_FALSE(notes[3].on);
        EXPECT_EQ(notes[3].at, c.cuts ? cutAt : fullEnd) << "the stepped-to note's end";
    }
    if (!c.cuts) {
        // Nothing else happened either: one judgement or one step, and no flag left changed.
        EXPECT_EQ(t.events.now(), fullEnd);
        EXPECT_EQ(t.app.state.wrongCount, c.moment == Moment::wrongLamp ? 1 : 0);
        EXPECT_EQ(t.app.state.correctCount, 0);
        EXPECT_EQ(t.app.state.currentQuestion, question + (c.moment == Moment::nextNote ? 1 : 0));
        EXPECT_EQ(t.midi.notes().size(), c.moment == Moment::nextNote ? 4u : 2u);
        EXPECT_EQ(t.app.deepestNesting, 1);
        const auto& s = t.app.state;
        EXPECT_TRUE(s.valve0Up && s.valve1Up && s.valve2Up && s.valve3Up);
    }
    EXPECT_TRUE(t.app.state.inputReady && t.app.state.navReady && t.app.state.chordReady);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDuringAFeedback,
    ::testing::Values(
        // Codes the key table does not hold.
        StrayCase{"wrongLampZ", Moment::wrongLamp, "0", 'Z', false},
        StrayCase{"wrongLampJ", Moment::wrongLamp, "0", 'J', false},
        StrayCase{"wrongLampShift", Moment::wrongLamp, "0", 16, false},
        StrayCase{"nextNoteX", Moment::nextNote, "0", 'X', false},
        StrayCase{"nextNoteJ", Moment::nextNote, "0", 'J', false},
        // Digits on staffs without valves, from the digit row and the numeric pad.
        StrayCase{"wrongLampDigitOnTreble", Moment::wrongLamp, "0", key::digit0 + 1, false},
        StrayCase{"nextNoteNumpadOnFlute", Moment::nextNote, "4", key::numpad0 + 2, false},
        // Controls: a letter, and a digit where it is a valve key, end the same waits.
        StrayCase{"wrongLampLetterA", Moment::wrongLamp, "0", key::letterA, true},
        StrayCase{"nextNoteLetterA", Moment::nextNote, "0", key::letterA, true},
        StrayCase{"wrongLampDigitOnTrumpet", Moment::wrongLamp, "2", key::digit0 + 1, true},
        StrayCase{"nextNoteNumpadOnTrumpet", Moment::nextNote, "2", key::numpad0 + 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrayKeys, ADigitOffTheTrumpetStaffChangesNoFlagButItsKeyUpStillSetsOne) {
    TestApp t;
    start(t, {{"Option1", "0"}});
    tap(t, key::right, 0);
    t.events.runUntilIdle(900);
    // A valve key held on the trumpet staff while the staff changed keeps its flag false.
    t.app.state.valve2Up = false;
    t.events.holdKey(key::digit0 + 2, 1000, 1200);
    t.events.holdKey(key::numpad0 + 3, 1000, 1200);
    bool checked = false;
    t.events.at(1100, [&] {
        checked = true;
        EXPECT_FALSE(t.app.state.valve2Up);
        EXPECT_TRUE(t.app.state.valve3Up);
        EXPECT_TRUE(t.app.state.navReady && t.app.state.chordReady);
    });
    t.events.runUntilIdle();
    ASSERT_TRUE(checked);
    EXPECT_TRUE(t.app.state.valve2Up) << "the key-up reaches the valve flags on every staff";
    EXPECT_TRUE(t.app.state.valve3Up);
}

// A key that comes 1 ms into a wait for time alone (Right's least note after its release, the
// wait from 100 to 150) runs at that millisecond: the note ends, the next button is let go, and
// the answer is judged and lit, all at 101, not at the tick of 150.
TEST(HeldBack, AKeyEndsAWaitForTimeAloneTheMomentItComes) {
    TestApp t;
    start(t);
    tap(t, key::right, 0);
    std::optional<Ms> judgedAt;
    std::optional<Look> nextLook;
    t.app.commandObserver = [&](int code, bool starting) {
        if (code != letterA || !starting) return;
        judgedAt = t.events.now();
        nextLook = look(t, LabelButton::next);
    };
    tap(t, letterA, 101);
    t.events.runUntilIdle();
    ASSERT_TRUE(judgedAt.has_value());
    EXPECT_EQ(*judgedAt, 101);
    EXPECT_EQ(nextLook, Look::white) << "Right's end steps are done before the answer runs";
    EXPECT_EQ(t.app.state.correctCount, 1);
    const Notes notes = t.midi.notes();
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[1], (Note{101, noteA3, false}));
    EXPECT_EQ(notes[2], (Note{101, noteA3, true}));
}

struct KeptWait {
    const char* name;
    const char* staff;                 // Option1
    std::function<void(TestApp&)> run; // what waits when the letter comes at 1020 or 1130
    Ms letterAt, runsAt;
};

void PrintTo(const KeptWait& c, std::ostream* os) {
    *os << c.name;
}

class WaitsThatKeepTheirLength : public ::testing::TestWithParam<KeptWait> {};

// These waits are not ended by a key as it comes: the letter runs where it did at a fixed tick.
TEST_P(WaitsThatKeepTheirLength, RunTheLetterOnlyAtTheirEnd) {
    const KeptWait& c = GetParam();
    TestApp t;
    start(t, {{"Option1", c.staff}, {"Check1", "0"}});
    tap(t, key::right, 0);
    t.events.runUntilIdle(900);
    std::optional<Ms> ranAt;
    t.app.commandObserver = [&](int code, bool starting) {
        if (code == letterC && starting && !ranAt) ranAt = t.events.now();
    };
    c.run(t);
    tap(t, letterC, c.letterAt);
    t.events.runUntilIdle();
    ASSERT_TRUE(ranAt.has_value());
    EXPECT_EQ(*ranAt, c.runsAt);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, WaitsThatKeepTheirLength,
    ::testing::Values(
        // Show note's pressed flash, 1000 to 1100.
        KeptWait{"pressedFlash", "0", [](TestApp& t) { tap(t, key::up, 1000); }, 1020, 1100},
        // A wrong E's red lamp while E is held: the letter runs nested at the next pump.
        KeptWait{"redLampWhileHeld", "0", [](TestApp& t) { t.events.holdKey(key::letterE, 1000, 1400); },
                 1020, 1050},
        // A right chord's hold after the chord changed (ticks at 1010, 1060 ... to 1210): the
        // letter waits for the tick of 1160.
        KeptWait{"rightChordsHold", "2",
                 [](TestApp& t) {
                     t.events.holdKey(key::digit0 + 1, 1000, 1080);
                     t.events.holdKey(key::digit0 + 2, 1001, 1080);
                 },
                 1130, 1160}),
    [](const auto& info) { return std::string(info.param.name); });

// A right chord on the trumpet's first question whose hold, after the chord's change, waits out
// its least ticks at 1110 .. 1210 without ending at a key's arrival: keys that come meanwhile
// are all handed over at the pump of 1160, held back together. Returns the letters of the
// questions 2 and 3.
std::pair<int, int> chordHoldWithKeysPilingUp(TestApp& t) {
    start(t, {{"Option1", "2"}});
    tap(t, key::right, 0);
    t.events.runUntilIdle(900);
    t.events.holdKey(key::digit0 + 1, 1000, 1080);
    t.events.holdKey(key::digit0 + 2, 1001, 1080);
    return {rowOf(t.app.state.table, 2).letterCode, rowOf(t.app.state.table, 3).letterCode};
}

// Two letters that pile up that way run in the order they came: the first, right for question 2,
// steps on at its release, and the second is then right for question 3; taken the other way
// round, the second would be wrong for question 2.
TEST(HeldBack, CommandsRunInTheOrderTheyCame) {
    TestApp t;
    const auto [second, third] = chordHoldWithKeysPilingUp(t);
    ASSERT_NE(second, third);
    t.events.holdKey(second, 1120, 1125);
    t.events.holdKey(third, 1130, 1135);
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.correctCount, 3);
    EXPECT_EQ(t.app.state.wrongCount, 0);
    EXPECT_EQ(t.app.state.currentQuestion, 4);
}

// Keys that pile up run where the next loop still holds its key, nested in it and through their
// gates as they stand there: a Right behind a held right letter is refused, since the letter keeps
// input shut until it is let go.
TEST(HeldBack, AKeyRunsUnderTheHeldAnswerThatFollowsIt) {
    TestApp t;
    const int second = chordHoldWithKeysPilingUp(t).first;
    t.events.holdKey(second, 1120, 1600);     // right for question 2, held
    t.events.holdKey(key::right, 1130, 1140); // behind it: refused under the held letter
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.correctCount, 2);
    EXPECT_EQ(t.app.state.currentQuestion, 3) << "the Right under the held letter stepped";
}

// Space after a tapped Right waits its turn like any command: Right's note ends as Space comes,
// and Space's own note begins there; the two never sound together.
TEST(HeldBack, SpaceAfterAReleasedRightWaitsForItsNoteToEnd) {
    TestApp t;
    start(t);
    tap(t, key::right, 0);
    t.events.holdKey(key::space, 120, 400);
    t.events.runUntilIdle();
    EXPECT_EQ(t.midi.notes(),
              (Notes{{0, noteA3, true}, {120, noteA3, false}, {120, noteA3, true}, {420, noteA3, false}}));
}

// Back runs nested under a held Space, at any depth: the drill steps back while the note sounds.
TEST(NestedCommands, LeftDuringAHeldSpaceStepsBack) {
    TestApp t;
    start(t);
    stepTo(t, 3);
    const Ms at = t.events.now() + 100;
    t.events.holdKey(key::space, at, at + 600);
    tap(t, key::left, at + 120);
    std::optional<int> underSpace;
    t.events.at(at + 400, [&] { underSpace = t.app.state.currentQuestion; });
    t.events.runUntilIdle();
    ASSERT_TRUE(underSpace.has_value());
    EXPECT_EQ(*underSpace, 2);
    EXPECT_EQ(t.app.state.currentQuestion, 2);
    EXPECT_EQ(look(t, LabelButton::back), Look::white);
}

// A note played while input is shut is refused, and the same note reported again through a second
// route once input is open is not a fresh note: it is not judged.
TEST(PlayedTwice, ANoteStillDownIsJudgedAtMostOnceWhateverTheGate) {
    TestApp t;
    start(t);
    setListenDeviceAvailable(t.app, HeardSource::midiKeyboard, true);
    chooseListenDevice(t.app, HeardSource::midiKeyboard, true);
    tap(t, key::right, 0);
    t.events.runUntilIdle(900);
    const int wrong = noteA3 + 1;
    t.events.holdKey(letterA, 1000, 1100);                           // right; input shut while held
    t.events.playNote(HeardSource::midiKeyboard, wrong, 1020, 3000); // refused at its gate
    t.events.reportNoteOn(HeardSource::midiKeyboard, wrong, 2000);   // input open again by then
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.correctCount, 1);
    EXPECT_EQ(t.app.state.wrongCount, 0) << "a second report of a note still down was judged";
    // Played afresh after its end, it is judged.
    t.events.playNote(HeardSource::midiKeyboard, wrong, 3500, 3600);
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.wrongCount, 1);
}

class RightChordsInARow : public ::testing::TestWithParam<int> {};

// A right chord's green lamp, cut short by the next chord's first key, stays lit through the new
// chord window until that chord is judged: no frame between two right chords shows it idle. After
// the last chord it goes out after its nine ticks.
TEST_P(RightChordsInARow, KeepTheGreenLampLitBetweenThem) {
    const int perSecond = GetParam();
    TestApp t;
    start(t, {{"Option1", "2"}});
    tap(t, key::right, 0);
    t.events.runUntilIdle(900);
    std::vector<std::pair<Ms, bool>> frames; // each pump paints the window: (when, green lit)
    t.events.onPump = [&] { frames.emplace_back(t.events.now(), lit(t, Lamp::green)); };
    const Ms every = 1000 / perSecond;
    constexpr int chords = 12;
    for (int i = 0; i < chords; ++i) {
        const Ms at = 1000 + i * every;
        t.events.at(at, [&, at] {
            Ms down = at;
            for (int valve : chordFor(currentRow(t.app).fingeringPicture))
                t.events.holdKey(key::digit0 + valve, down++, at + 80);
        });
    }
    const Ms lastJudged = 1000 + (chords - 1) * every + 10; // each chord is judged at its first poll
    std::vector<Ms> idleFrames, litAfter;
    t.events.runUntilIdle();
    for (const auto& [at, on] : frames) {
        if (at > 1010 && at <= lastJudged && !on) idleFrames.push_back(at);
        if (at >= lastJudged + 9 * 50 && on) litAfter.push_back(at);
    }
    EXPECT_EQ(t.app.state.correctCount, chords);
    EXPECT_EQ(t.app.state.wrongCount, 0);
    EXPECT_EQ(idleFrames, std::vector<Ms>{}) << "frames that showed the green lamp idle between right chords";
    EXPECT_EQ(litAfter, std::vector<Ms>{});
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const auto& f) {
        return f.first >= lastJudged + 8 * 50 && f.second;
    })) << "the last chord's lamp went out before its nine ticks";
    EXPECT_FALSE(lit(t, Lamp::green));
}

INSTANTIATE_TEST_SUITE_P(Tempos, RightChordsInARow, ::testing::Values(3, 5, 10),
                         [](const auto& info) { return "At" + std::to_string(info.param) + "PerSecond"; });

// A valve key that cuts a right answer's lamp but opens no chord window leaves the lamp lit no
// longer than it takes to be refused: here a repeat of valve 2, still held from the chord whose
// opening key 1 has been let go, so that its flag stays down.
TEST(RightChordsInARow, ALampLeftForAChordThatDoesNotOpenGoesOutAtOnce) {
    TestApp t;
    start(t, {{"Option1", "2"}});
    tap(t, key::right, 0);
    t.events.runUntilIdle(900);
    ASSERT_EQ(currentRow(t.app).fingeringPicture, picture::fingering12);
    t.events.holdKey(key::digit0 + 1, 1000, 1080);
    t.events.holdKey(key::digit0 + 2, 1001, 1600, 209, 1000); // one repeat, at 1210
    std::vector<std::pair<Ms, bool>> frames;
    t.events.onPump = [&] { frames.emplace_back(t.events.now(), lit(t, Lamp::green)); };
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.correctCount, 1);
    EXPECT_EQ(t.app.state.wrongCount, 0);
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_TRUE(t.app.state.valve2Up && t.app.state.chordReady && t.app.state.navReady);
    ASSERT_FALSE(frames.empty());
    for (const auto& [at, on] : frames) {
        if (at > 1210) {
            EXPECT_FALSE(on) << "green still lit at " << at;
        }
    }
}

} // namespace
} // namespace lirabel::test
