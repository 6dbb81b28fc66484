// SPDX-License-Identifier: GPL-3.0-or-later
// Letter answers in virtual time: the judgement, the lamps, the counters, the note of a correct
// answer and the step to the next question when the key is let go.

#include "CommandFixture.h"

#include <gtest/gtest.h>

namespace lirabel::test {
namespace {

struct Judgement {
    int question; // in table order: 1 A3, 2 B3, 3 C4
    int key;
    bool correct;
};

class LetterJudgement : public ::testing::TestWithParam<Judgement> {};

TEST_P(LetterJudgement, LightsItsLampCountsOnceAndStepsOnOnlyWhenCorrect) {
    const Judgement& c = GetParam();
    TestApp t;
    start(t, {{"Check4", "0"}});
    for (int i = 0; i < c.question; ++i) tap(t, key::right, 10 * i);
    tap(t, c.key, 1000);
    bool checked = false;
    t.events.at(1000, [&] { // pumped by the answer's first tick
        checked = true;
        EXPECT_EQ(lit(t, Lamp::green), c.correct);
        EXPECT_EQ(lit(t, Lamp::red), !c.correct);
    });
    t.events.runUntilIdle();

    ASSERT_TRUE(checked);
    expectCountedOnce(t, c.correct);
    EXPECT_EQ(t.app.state.currentQuestion, c.correct ? c.question + 1 : c.question);
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_FALSE(lit(t, Lamp::red));
    EXPECT_TRUE(t.app.state.inputReady);
}

INSTANTIATE_TEST_SUITE_P(Letters, LetterJudgement,
                         ::testing::Values(Judgement{1, letterA, true}, Judgement{1, letterB, false},
                                           Judgement{1, letterH, false}, Judgement{2, letterB, true},
                                           Judgement{2, letterH, true}, Judgement{3, letterC, true},
                                           Judgement{3, letterH, false}),
                         [](const auto& info) {
                             std::string name = "q";
                             name.append(std::to_string(info.param.question)).append(1, '_');
                             return name.append(1, static_cast<char>(info.param.key));
                         });

TEST(LetterAnswer, AtPositionZeroIsRefused) {
    TestApp t;
    start(t);
    const Snapshot before = snapshot(t);
    tap(t, letterA, 0);
    t.events.runUntilIdle();
    EXPECT_EQ(snapshot(t), before);
    EXPECT_EQ(t.events.now(), 10);
}

TEST(CorrectAnswer, AHeldKeyCountsOnceAndStepsOnAtTheRelease) {
    TestApp t;
    start(t);
    tap(t, key::right, 0); // A3 sounds 0 .. 300
    // Repeats 1500 .. 1929; the last is pumped at 1950, before the release at 1960 is seen at 2000.
    t.events.holdKey(letterA, 1000, 1960, 500, 33);
    bool checked = false;
    t.events.at(1800, [&] {
        checked = true;
        EXPECT_EQ(t.app.state.currentQuestion, 1);
        EXPECT_EQ(t.app.form.label3[0].text, "1");
        EXPECT_TRUE(lit(t, Lamp::green));
        EXPECT_EQ(t.midi.sounding(), std::vector<int>{noteA3});
    });
    t.events.runUntilIdle();

    ASSERT_TRUE(checked);
    EXPECT_EQ(t.app.state.correctCount, 1);
    EXPECT_EQ(t.app.state.currentQuestion, 2);
    EXPECT_EQ(t.app.form.label2.text, "2/17");
    EXPECT_EQ(t.midi.notes(),
              (Notes{{0, noteA3, true}, {300, noteA3, false}, {1000, noteA3, true}, {2000, noteA3, false}}));
    // Released long after nine ticks: the lamp goes out with the note.
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_EQ(t.events.now(), 2000);
}

TEST(CorrectAnswer, AQuickTapOnThePianoSoundsSixTicksAndTheLampNine) {
    TestApp t;
    start(t);
    tap(t, key::right, 0);
    tap(t, letterA, 1000);
    std::vector<bool> green;
    t.events.at(1100, [&] {
        EXPECT_EQ(t.app.state.currentQuestion, 2); // shown at the poll of 1050, lamp still lit
        EXPECT_EQ(t.app.form.label2.text, "2/17");
        green.push_back(lit(t, Lamp::green));
    });
    t.events.at(1400, [&] { green.push_back(lit(t, Lamp::green)); }); // the pump of the ninth tick
    t.events.runUntilIdle();

    EXPECT_EQ(green, (std::vector<bool>{true, true}));
    EXPECT_EQ(t.midi.notes(),
              (Notes{{0, noteA3, true}, {300, noteA3, false}, {1000, noteA3, true}, {1300, noteA3, false}}));
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_EQ(t.events.now(), 1450);
}

struct WrongPress {
    Ms up;      // the wrong key B goes down at 1000
    Ms redIdle; // ten ticks at the least, and one tick past the poll that saw the release
};

class WrongAnswer : public ::testing::TestWithParam<WrongPress> {};

TEST_P(WrongAnswer, LightsRedAndKeepsTheQuestion) {
    const WrongPress& c = GetParam();
    TestApp t;
    start(t);
    tap(t, key::right, 0);
    t.events.holdKey(letterB, 1000, c.up);
    bool checked = false;
    t.events.at(c.redIdle - 50, [&] { // the pump of the last tick
        checked = true;
        EXPECT_TRUE(lit(t, Lamp::red));
        EXPECT_FALSE(lit(t, Lamp::green));
    });
    t.events.runUntilIdle();

    ASSERT_TRUE(checked);
    EXPECT_FALSE(lit(t, Lamp::red));
    EXPECT_EQ(t.events.now(), c.redIdle);
    EXPECT_EQ(t.app.state.wrongCount, 1);
    EXPECT_EQ(t.app.form.label3[1].text, "1");
    EXPECT_EQ(t.app.state.correctCount, 0);
    EXPECT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_EQ(t.midi.notes().size(), 2u); // only next's note
    EXPECT_TRUE(t.app.state.inputReady);
}

INSTANTIATE_TEST_SUITE_P(Releases, WrongAnswer,
                         ::testing::Values(WrongPress{1010, 1500}, WrongPress{1700, 1750}),
                         [](const auto& info) { return "upAt" + std::to_string(info.param.up); });

struct CutCase {
    const char* name;
    int key; // pressed at 1120, during the wait of the third tick, right for B3 and wrong for A3
    Notes notes;
    Ms end;
};

class NewLetterAfterTheRelease : public ::testing::TestWithParam<CutCase> {};

TEST_P(NewLetterAfterTheRelease, IsJudgedAgainstTheNewQuestion) {
    const CutCase& c = GetParam();
    TestApp t;
    start(t);
    tap(t, key::right, 0);
    tap(t, letterA, 1000); // right; released at the poll of 1050, question 2 (B3) shown
    t.events.holdKey(c.key, 1120, 1200);
    t.events.runUntilIdle();

    Notes expected{{0, noteA3, true}, {300, noteA3, false}};
    expected.insert(expected.end(), c.notes.begin(), c.notes.end());
    EXPECT_EQ(t.midi.notes(), expected);
    EXPECT_EQ(t.app.state.correctCount, 2);
    EXPECT_EQ(t.app.state.wrongCount, 0);
    EXPECT_EQ(t.app.state.currentQuestion, 3);
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_EQ(t.events.now(), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NewLetterAfterTheRelease,
    ::testing::Values(
        // B ends A3's least note the moment it comes, at 1120, with the lamp's ticks; B is then
        // judged, sounds B3 for six ticks and keeps its own lamp to 1570.
        CutCase{"B",
                letterB,
                {{1000, noteA3, true}, {1120, noteA3, false}, {1120, noteB3, true}, {1420, noteB3, false}},
                1570},
        // H is not polled and does not end the note: A3 keeps its six ticks to 1300, H waits
        // for them, ends the lamp's ticks there and is judged right, B3 to 1600, its lamp to 1750.
        CutCase{"H",
                letterH,
                {{1000, noteA3, true}, {1300, noteA3, false}, {1300, noteB3, true}, {1600, noteB3, false}},
                1750}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CorrectAnswer, AResetDuringTheHoldThenTheReleaseStepsFromPositionZero) {
    TestApp t;
    start(t);
    tap(t, key::right, 0);
    t.events.holdKey(letterA, 1000, 1500);
    tap(t, key::esc, 1200);
    bool checked = false;
    t.events.at(1400, [&] {
        checked = true;
        EXPECT_EQ(t.app.state.currentQuestion, 0);
        EXPECT_EQ(t.app.form.label3[0].text, "0");
        EXPECT_TRUE(lit(t, Lamp::green));
    });
    t.events.runUntilIdle();

    ASSERT_TRUE(checked);
    EXPECT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_EQ(t.app.form.label2.text, "1/17");
    EXPECT_EQ(t.app.state.correctCount, 0);
    EXPECT_EQ(t.app.form.label3[0].text, "0");
    for (LabelButton b : {LabelButton::back, LabelButton::reset, LabelButton::playSound}) {
        SCOPED_TRACE(static_cast<int>(b));
        EXPECT_EQ(look(t, b), Look::unavailable);
    }
    EXPECT_EQ(t.midi.notes(),
              (Notes{{0, noteA3, true}, {300, noteA3, false}, {1000, noteA3, true}, {1500, noteA3, false}}));
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_EQ(t.events.now(), 1550);
}

} // namespace
} // namespace lirabel::test
