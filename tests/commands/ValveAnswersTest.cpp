// SPDX-License-Identifier: GPL-3.0-or-later
// Valve-fingering answers on the trumpet staff, run in virtual time on the fake platform.
//
// Timing used throughout: a valve key-down delivered at T opens the chord window; poll p pumps at
// T + 10(p - 1), waits to T + 10p and pumps again, so it sees every event up to T + 10p. A verdict
// at poll p starts the feedback at T + 10p, whose pass t pumps and then waits to T + 10p + 50t.
#include "CommandFixture.h"
#include "FakePlatform.h"

#include "commands/Dispatch.h"
#include "core/Form.h"
#include "names/PictureIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace lirabel {
namespace {

using test::FakeEvents;
using test::lit;
using test::RecordingMidi;
using test::start;
using test::TestApp;
using Ms = FakeEvents::Ms;

constexpr Ms T = 1000; // when the answer starts; stepping to a question ends well before

// Staff rows of the trumpet set with two ledger lines, in table order (shuffle off).
struct Row {
    int question;
    int fingering;
    int note; // MIDI note it sounds
};
constexpr Row a3{1, picture::fingering12, 55};       // valves 1 and 2, or 3 alone
constexpr Row aSharp3{2, picture::fingering1, 56};   // valve 1
constexpr Row b3{4, picture::fingering2, 57};        // valve 2
constexpr Row c4{5, picture::fingeringOpen, 58};     // open
constexpr Row cSharp4{6, picture::fingering123, 59}; // all three
constexpr Row d4{8, picture::fingering13, 60};       // valves 1 and 3
constexpr Row dSharp4{9, picture::fingering23, 61};  // valves 2 and 3

// One program run on a staff chosen in the settings (the trumpet staff, two ledger lines, unless a
// case says otherwise), shuffle and the automatic note off.
void startOn(TestApp& t, int staff = 2, int range = 1) {
    const std::string option1 = std::to_string(staff), option2 = std::to_string(range);
    start(t, {{"Option1", option1.c_str()}, {"Option2", option2.c_str()}, {"Check4", "0"}});
}

// Steps to a question, well before the answer starts at T.
void reach(TestApp& t, int question) {
    test::stepTo(t, question);
    ASSERT_LT(t.events.now(), T);
}

void reach(TestApp& t, const Row& row) {
    reach(t, row.question);
    ASSERT_EQ(t.app.state.table.fingeringPicture[static_cast<std::size_t>(row.question)], row.fingering);
}

bool allValvesUp(const TestApp& t) {
    const auto& s = t.app.state;
    return s.valve0Up && s.valve1Up && s.valve2Up && s.valve3Up;
}

// A valve key held from T + down to T + up.
struct Press {
    int valve;
    Ms down;
    Ms up = 100;
};

struct ChordCase {
    const char* name;
    Row row;
    std::vector<Press> presses; // the first one opens the window
    bool correct;
    int poll; // the poll of the chord window that gives the verdict
};

const ChordCase chordCases[] = {
    // Valves 1 and 3.
    {"d4_1_then_3", d4, {{1, 0}, {3, 5}}, true, 1},
    {"d4_3_then_1", d4, {{3, 0}, {1, 5}}, true, 1},
    {"d4_3_by_fourth_poll", d4, {{1, 0}, {3, 35}}, true, 4},
    {"d4_3_at_fifth_poll", d4, {{1, 0}, {3, 45}}, false, 5},
    {"d4_3_after_window", d4, {{1, 0, 300}, {3, 80, 300}}, false, 5},
    {"d4_1_alone", d4, {{1, 0}}, false, 5},
    // Valves 1 and 2, or 3 alone.
    {"a3_3_alone", a3, {{3, 0}}, true, 1},
    {"a3_1_and_2", a3, {{1, 0}, {2, 5}}, true, 1},
    {"a3_2_and_1", a3, {{2, 0}, {1, 5}}, true, 1},
    {"a3_1_2_3", a3, {{1, 0}, {2, 5}, {3, 5}}, false, 5},
    {"a3_1_let_go_leaving_3", a3, {{1, 0, 15}, {3, 5}}, true, 2},
    {"a3_1_alone", a3, {{1, 0}}, false, 5},
    // Open.
    {"c4_0_alone", c4, {{0, 0}}, true, 1},
    {"c4_0_with_1", c4, {{0, 0}, {1, 5}}, false, 5},
    {"c4_0_with_2", c4, {{0, 0}, {2, 5}}, false, 5},
    {"c4_0_with_3", c4, {{0, 0}, {3, 5}}, false, 5},
    {"c4_1_then_0", c4, {{1, 0}, {0, 5}}, false, 5},
    // Open key on every other picture.
    {"a3_0", a3, {{0, 0}}, false, 5},
    {"asharp3_0", aSharp3, {{0, 0}}, false, 5},
    {"b3_0", b3, {{0, 0}}, false, 5},
    {"csharp4_0", cSharp4, {{0, 0}}, false, 5},
    {"d4_0", d4, {{0, 0}}, false, 5},
    {"dsharp4_0", dSharp4, {{0, 0}}, false, 5},
    // The single and triple valves, and a key outside the picture's list.
    {"asharp3_1", aSharp3, {{1, 0}}, true, 1},
    {"asharp3_3", aSharp3, {{3, 0}}, false, 5},
    {"b3_2", b3, {{2, 0}}, true, 1},
    {"b3_1", b3, {{1, 0}}, false, 5},
    {"dsharp4_3_then_2", dSharp4, {{3, 0}, {2, 5}}, true, 1},
    {"csharp4_1_2_3", cSharp4, {{2, 0}, {1, 5}, {3, 5}}, true, 1},
    // Letting go of the opening key before a match ends the window at that poll.
    {"d4_1_let_go", d4, {{1, 0, 15}}, false, 2},
    {"d4_1_let_go_leaving_2", d4, {{1, 0, 15}, {2, 5}}, false, 2},
    // A chord left behind by the opening key counts only where that key could have opened it.
    {"asharp3_0_let_go_leaving_1", aSharp3, {{0, 0, 15}, {1, 5}}, false, 2},
    {"b3_1_let_go_leaving_2", b3, {{1, 0, 15}, {2, 5}}, false, 2},
};

class ChordWindow : public ::testing::TestWithParam<std::tuple<ChordCase, int>> {};

TEST_P(ChordWindow, JudgesTheChordAtTheRightPoll) {
    const auto& [c, base] = GetParam();
    TestApp t;
    startOn(t);
    reach(t, c.row);
    for (const Press& p : c.presses) t.events.holdKey(base + p.valve, T + p.down, T + p.up);
    t.events.runUntilIdle();

    const auto& s = t.app.state;
    EXPECT_EQ(s.correctCount, c.correct ? 1 : 0);
    EXPECT_EQ(s.wrongCount, c.correct ? 0 : 1);
    EXPECT_EQ(s.currentQuestion, c.row.question + (c.correct ? 1 : 0));
    // Green stays lit for 9 ticks; red for 9 ticks and one more.
    EXPECT_EQ(t.events.now(), T + 10 * c.poll + (c.correct ? 450 : 500));
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_FALSE(lit(t, Lamp::red));
    EXPECT_TRUE(allValvesUp(t));
    EXPECT_TRUE(s.chordReady);
    EXPECT_TRUE(s.navReady);

    // Every poll asks for the code that was pressed, never its twin on the other half.
    const auto& polled = t.events.polled;
    const int other = base == key::digit0 ? key::numpad0 : key::digit0;
    EXPECT_NE(std::find(polled.begin(), polled.end(), base + c.presses.front().valve), polled.end());
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(std::find(polled.begin(), polled.end(), other + v), polled.end())
            << "asked for " << other + v;
}

INSTANTIATE_TEST_SUITE_P(Chords, ChordWindow,
                         ::testing::Combine(::testing::ValuesIn(chordCases),
                                            ::testing::Values(key::digit0, key::numpad0)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == key::digit0 ? "_digits" : "_pad");
                         });

// The note of a correct chord on D4 (valves 1 and 3).
struct NoteCase {
    const char* name;
    Press first, second;
    Ms noteOff;
};

const NoteCase noteCases[] = {
    // Let go at once: the note still lasts holdTicks (4) ticks.
    {"quick_tap", {1, 0, 20}, {3, 5, 20}, T + 10 + 4 * 50},
    // Held: the note ends on the pass that sees valve 1 up (the wait ending at T + 310).
    {"held", {1, 0, 300}, {3, 5, 300}, T + 310},
    // Valve 3 let go while 1 stays down: its key-up is pumped at T + 260, seen after that wait.
    {"other_valve_let_go", {1, 0, 500}, {3, 5, 250}, T + 310},
};

class CorrectNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(CorrectNote, SoundsFromTheVerdictUntilHoldTicksAndTheChordChange) {
    const NoteCase& c = GetParam();
    TestApp t;
    startOn(t);
    reach(t, d4);
    t.app.form.setCheck(4, 1);
    ASSERT_TRUE(t.midi.notes().empty());
    t.events.holdKey(key::digit0 + c.first.valve, T + c.first.down, T + c.first.up);
    t.events.holdKey(key::digit0 + c.second.valve, T + c.second.down, T + c.second.up);
    t.events.runUntilIdle();

    const std::vector<RecordingMidi::Note> expected{{T + 10, d4.note, true}, {c.noteOff, d4.note, false}};
    EXPECT_EQ(t.midi.notes(), expected);
    const auto& s = t.app.state;
    EXPECT_EQ(s.correctCount, 1);
    EXPECT_EQ(s.wrongCount, 0);
    EXPECT_EQ(t.app.form.label3[0].text, "1");
    EXPECT_EQ(s.currentQuestion, d4.question + 1);
    EXPECT_FALSE(lit(t, Lamp::green));
}

INSTANTIATE_TEST_SUITE_P(Notes, CorrectNote, ::testing::ValuesIn(noteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValveAnswer, HeldChordKeepsQuestionLampAndNote) {
    TestApp t;
    startOn(t);
    reach(t, d4);
    t.app.form.setCheck(4, 1);
    t.events.holdKey(key::digit0 + 1, T, T + 2000);
    t.events.holdKey(key::digit0 + 3, T + 5, T + 2000);
    bool probed = false;
    t.events.at(T + 1500, [&] {
        probed = true;
        EXPECT_EQ(t.app.state.currentQuestion, d4.question);
        EXPECT_EQ(t.app.state.correctCount, 1);
        EXPECT_TRUE(lit(t, Lamp::green));
        EXPECT_EQ(t.midi.sounding(), std::vector<int>{d4.note});
        EXPECT_FALSE(t.app.state.navReady);
    });
    t.events.runUntilIdle();

    EXPECT_TRUE(probed);
    EXPECT_EQ(t.app.state.currentQuestion, d4.question + 1);
    const std::vector<RecordingMidi::Note> expected{{T + 10, d4.note, true}, {T + 2010, d4.note, false}};
    EXPECT_EQ(t.midi.notes(), expected);
    EXPECT_FALSE(lit(t, Lamp::green));
}

// A3 takes valves 1 and 2; letting go of 2 while 1 stays down moves on to A#3, which takes 1
// alone. The next repeat of 1, still inside the first answer's lamp ticks, answers A#3.
TEST(ValveAnswer, RepeatOfStillHeldOpenerAnswersTheNewQuestion) {
    TestApp t;
    startOn(t);
    reach(t, a3);
    ASSERT_EQ(t.app.state.table.fingeringPicture[2], aSharp3.fingering);
    t.app.form.setCheck(4, 1);
    t.events.holdKey(key::digit0 + 1, T, T + 2000, 300, 50);
    t.events.holdKey(key::digit0 + 2, T + 5, T + 200);
    t.events.runUntilIdle();

    const auto& s = t.app.state;
    EXPECT_EQ(s.correctCount, 2);
    EXPECT_EQ(s.wrongCount, 0);
    EXPECT_EQ(s.currentQuestion, 3);
    EXPECT_GE(t.app.deepestNesting, 2); // the repeat ran inside the first answer
    // Key-up of 2 pumped at T + 210, seen after that wait; the repeat at T + 300 ends the lamp's
    // tick as it comes and is judged at T + 310; 1 let go at T + 2000 is seen at T + 2010.
    const std::vector<RecordingMidi::Note> expected{{T + 10, a3.note, true},
                                                    {T + 260, a3.note, false},
                                                    {T + 310, aSharp3.note, true},
                                                    {T + 2010, aSharp3.note, false}};
    EXPECT_EQ(t.midi.notes(), expected);
    EXPECT_TRUE(allValvesUp(t));
}

// After a wrong answer the same question is asked again: 1 alone is wrong on A3; 2 added during
// the red lamp changes the chord, and 1's next repeat opens a window that sees 1 and 2.
TEST(ValveAnswer, RepeatOfStillHeldOpenerAfterWrongAnswersTheSameQuestion) {
    TestApp t;
    startOn(t);
    reach(t, a3);
    t.events.holdKey(key::digit0 + 1, T, T + 2000, 400, 50);
    t.events.holdKey(key::digit0 + 2, T + 120, T + 2000);
    bool probed = false;
    t.events.at(T + 395, [&] {
        probed = true;
        // 2 only counts as held; the window it could not open is free again.
        EXPECT_EQ(t.app.state.correctCount, 0);
        EXPECT_EQ(t.app.state.wrongCount, 1);
        EXPECT_TRUE(t.app.state.chordReady);
        EXPECT_TRUE(t.app.state.valve1Up);
        EXPECT_FALSE(t.app.state.valve2Up);
    });
    t.events.runUntilIdle();

    EXPECT_TRUE(probed);
    const auto& s = t.app.state;
    EXPECT_EQ(s.wrongCount, 1);
    EXPECT_EQ(s.correctCount, 1);
    EXPECT_EQ(s.currentQuestion, 2);
    EXPECT_FALSE(lit(t, Lamp::red));
    EXPECT_FALSE(lit(t, Lamp::green));
}

TEST(ValveAnswer, NextAndBackRefusedUntilTheChordChanges) {
    TestApp t;
    startOn(t);
    reach(t, a3);
    t.events.holdKey(key::digit0 + 1, T, T + 300);
    t.events.holdKey(key::digit0 + 2, T + 5, T + 300);
    t.events.holdKey(key::right, T + 3, T + 8);     // inside the chord window
    t.events.holdKey(key::right, T + 100, T + 110); // during the hold
    t.events.holdKey(key::left, T + 150, T + 160);
    int probes = 0;
    t.events.at(T + 200, [&] {
        ++probes;
        EXPECT_EQ(t.app.state.currentQuestion, a3.question);
        EXPECT_FALSE(t.app.state.navReady);
        EXPECT_TRUE(t.app.state.inputReady);
    });
    // The chord change at T + 310 moved on to question 2; a Right pumped at T + 360, during the
    // green lamp's last ticks, puts the lamp out and steps again.
    t.events.holdKey(key::right, T + 350, T + 352);
    t.events.at(T + 365, [&] {
        ++probes;
        EXPECT_EQ(t.app.state.currentQuestion, a3.question + 2);
        EXPECT_FALSE(lit(t, Lamp::green));
    });
    t.events.runUntilIdle();

    EXPECT_EQ(probes, 2);
    EXPECT_EQ(t.app.state.correctCount, 1);
    EXPECT_EQ(t.app.state.currentQuestion, a3.question + 2);
}

// A letter answer runs nested in the pumps of a held valve answer on A3 (valves 1 and 2 held
// until T + 1000). Each feedback sets both lamps as it starts and its own lamp idle as it ends.
struct NestedLetterCase {
    const char* name;
    int letter;
    bool greenDuring, redDuring; // while the letter's feedback runs
    int questionAfterLetter;     // once it has ended, the valve answer still holding
    int correct, wrong, questionAtEnd;
};

const NestedLetterCase nestedLetterCases[] = {
    // C is wrong for A3: red over the held green; at the end both idle.
    {"wrong_letter", 67, false, true, 1, 1, 1, 2},
    // A is right: the letter moves on to question 2 when let go, the chord change to question 3.
    {"correct_letter", 65, true, false, 2, 2, 0, 3},
};

class NestedLetter : public ::testing::TestWithParam<NestedLetterCase> {};

TEST_P(NestedLetter, IsJudgedAndLeavesTheLampsToTheLastFeedback) {
    const NestedLetterCase& c = GetParam();
    TestApp t;
    startOn(t);
    reach(t, a3);
    t.events.holdKey(key::digit0 + 1, T, T + 1000);
    t.events.holdKey(key::digit0 + 2, T + 5, T + 1000);
    t.events.holdKey(c.letter, T + 100, T + 120); // pumped at T + 110
    int probes = 0;
    t.events.at(T + 300, [&] {
        ++probes;
        EXPECT_EQ(lit(t, Lamp::green), c.greenDuring);
        EXPECT_EQ(lit(t, Lamp::red), c.redDuring);
    });
    t.events.at(T + 700, [&] {
        ++probes;
        EXPECT_FALSE(lit(t, Lamp::green));
        EXPECT_FALSE(lit(t, Lamp::red));
        EXPECT_EQ(t.app.state.currentQuestion, c.questionAfterLetter);
        EXPECT_FALSE(t.app.state.chordReady); // the valve answer still holds its chord
    });
    t.events.runUntilIdle();

    EXPECT_EQ(probes, 2);
    const auto& s = t.app.state;
    EXPECT_EQ(s.correctCount, c.correct);
    EXPECT_EQ(s.wrongCount, c.wrong);
    EXPECT_EQ(s.currentQuestion, c.questionAtEnd);
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_FALSE(lit(t, Lamp::red));
    EXPECT_TRUE(s.chordReady);
}

INSTANTIATE_TEST_SUITE_P(Letters, NestedLetter, ::testing::ValuesIn(nestedLetterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Digit keys where no valve answer can start: change no flag, count nothing, block nothing.
struct IgnoredCase {
    const char* name;
    int staff, range;
    int question; // position when the keys go down
};

const IgnoredCase ignoredCases[] = {
    {"treble", 0, 1, 1},
    {"bass", 1, 1, 1},
    {"bugle", 3, 1, 1},
    {"flute", 4, 3, 1},
    {"trumpet_before_first_step", 2, 1, 0},
};

class IgnoredDigits : public ::testing::TestWithParam<IgnoredCase> {};

TEST_P(IgnoredDigits, ChangeNothing) {
    const IgnoredCase& c = GetParam();
    TestApp t;
    startOn(t, c.staff, c.range);
    reach(t, c.question);
    const int codes[] = {key::digit0,  key::digit0 + 1,  key::digit0 + 2,  key::digit0 + 3,
                         key::numpad0, key::numpad0 + 1, key::numpad0 + 2, key::numpad0 + 3};
    Ms at = T;
    for (int code : codes) t.events.holdKey(code, at += 10, T + 500, 300, 50);
    bool probed = false;
    t.events.at(T + 400, [&] {
        probed = true;
        const auto& s = t.app.state;
        EXPECT_TRUE(allValvesUp(t));
        EXPECT_TRUE(s.navReady);
        EXPECT_TRUE(s.chordReady);
        EXPECT_FALSE(lit(t, Lamp::green));
        EXPECT_FALSE(lit(t, Lamp::red));
    });
    t.events.holdKey(key::right, T + 550, T + 560); // once every digit key is up
    t.events.runUntilIdle();

    EXPECT_TRUE(probed);
    EXPECT_EQ(t.app.state.correctCount, 0);
    EXPECT_EQ(t.app.state.wrongCount, 0);
    EXPECT_EQ(t.app.state.currentQuestion, c.question + 1);
}

INSTANTIATE_TEST_SUITE_P(Staffs, IgnoredDigits, ::testing::ValuesIn(ignoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A wrong valve answer during the lamp ticks of a correct letter answer: A is right for A3 and
// moves on to A#3 (valve 1), where a tap of valve 2 is wrong. The valve key puts the green lamp out
// at once and is judged right after.
TEST(ValveAnswer, WrongChordNestedInLetterFeedbackTakesTheLamps) {
    TestApp t;
    startOn(t);
    reach(t, a3);
    t.events.holdKey(65, T, T + 20);
    t.events.holdKey(key::digit0 + 2, T + 220, T + 240); // pumped at T + 250, judged at T + 260
    int probes = 0;
    t.events.at(T + 500, [&] {
        ++probes;
        EXPECT_FALSE(lit(t, Lamp::green));
        EXPECT_TRUE(lit(t, Lamp::red));
    });
    // The valve answer has ended, and with it every wait: both lamps are idle.
    t.events.at(T + 800, [&] {
        ++probes;
        EXPECT_FALSE(lit(t, Lamp::green));
        EXPECT_FALSE(lit(t, Lamp::red));
    });
    t.events.runUntilIdle();

    EXPECT_EQ(probes, 2);
    EXPECT_EQ(t.events.now(), T + 800); // the red lamp's eleven ticks from T + 250
    EXPECT_EQ(t.app.state.correctCount, 1);
    EXPECT_EQ(t.app.state.wrongCount, 1);
    EXPECT_EQ(t.app.state.currentQuestion, aSharp3.question);
}

// A valve key held across a change of staff stays held; its key-up on the piano staff frees it.
TEST(ValveAnswer, KeyHeldAcrossStaffChangeIsFreedByItsKeyUp) {
    TestApp t;
    startOn(t);
    reach(t, a3);
    t.events.holdKey(key::digit0 + 1, T, T + 200);
    t.events.holdKey(key::digit0 + 2, T + 5, T + 1000);
    t.events.at(T + 100, [&] { t.app.form.selectOption1(0); });
    int probes = 0;
    t.events.at(T + 500, [&] {
        ++probes;
        EXPECT_EQ(t.app.form.option1Selected(), 0);
        EXPECT_FALSE(t.app.state.valve2Up);
        EXPECT_TRUE(t.app.state.valve1Up);
        EXPECT_TRUE(t.app.state.navReady);
        EXPECT_TRUE(t.app.state.chordReady);
    });
    t.events.holdKey(key::digit0 + 3, T + 600, T + 650); // ignored on the piano staff
    t.events.at(T + 620, [&] {
        ++probes;
        EXPECT_TRUE(t.app.state.valve3Up);
    });
    t.events.runUntilIdle();

    EXPECT_EQ(probes, 2);
    EXPECT_TRUE(t.app.state.valve2Up);
    EXPECT_EQ(t.app.state.wrongCount, 0);
}

} // namespace
} // namespace lirabel
