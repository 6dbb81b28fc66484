// SPDX-License-Identifier: GPL-3.0-or-later
// Next, back, the reveal commands, play sound and reset, run in virtual time: every note-on and
// note-off time below follows from 50 ms ticks of pump, wait, poll.

#include "CommandFixture.h"

#include "commands/Dispatch.h"

#include <gtest/gtest.h>

#include <functional>

namespace lirabel::test {
namespace {

// ---- The automatic note of next ---------------------------------------------------------------

struct StaffTap {
    const char* name;
    const char* option1;
    int firstNote; // question 1 of the staff's default range, in table order
    Ms noteOff;    // holdTicks ticks after the press at 0
};

class QuickTapOfNext : public ::testing::TestWithParam<StaffTap> {};

TEST_P(QuickTapOfNext, SoundsTheNoteForHoldTicks) {
    const StaffTap& c = GetParam();
    TestApp t;
    start(t, {{"Option1", c.option1}});
    tap(t, key::right, 0);
    t.events.runUntilIdle();

    EXPECT_EQ(t.midi.notes(), (Notes{{0, c.firstNote, true}, {c.noteOff, c.firstNote, false}}));
    EXPECT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_EQ(look(t, LabelButton::next), Look::white);
    EXPECT_TRUE(t.app.state.inputReady);
    EXPECT_EQ(t.events.now(), c.noteOff);
}

INSTANTIATE_TEST_SUITE_P(Staffs, QuickTapOfNext,
                         ::testing::Values(StaffTap{"treble", "0", noteA3, 300}, // A3, 6 ticks
                                           StaffTap{"bass", "1", 36, 300},       // C2
                                           StaffTap{"trumpet", "2", 55, 200}, // written A3 sounds G3, 4 ticks
                                           StaffTap{"bugle", "3", 56, 200},   // written C4 sounds A-flat 3
                                           StaffTap{"flute", "4", 60, 200}),  // C4
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NextHold, HoldingRightHoldsTheNoteAndRefusesTheRepeats) {
    TestApp t;
    start(t);
    // Auto-repeat from 500 ms every 33 ms; the last repeat (929) is pumped at 950, before the release
    // at 960 is seen by the poll at 1000.
    t.events.holdKey(key::right, 0, 960, 500, 33);
    bool checked = false;
    t.events.at(700, [&] {
        checked = true;
        EXPECT_EQ(t.midi.sounding(), std::vector<int>{noteA3});
        EXPECT_EQ(look(t, LabelButton::next), Look::pressed);
        EXPECT_EQ(t.app.state.currentQuestion, 1);
        EXPECT_FALSE(t.app.state.inputReady);
    });
    t.events.runUntilIdle();

    ASSERT_TRUE(checked);
    EXPECT_EQ(t.midi.notes(), (Notes{{0, noteA3, true}, {1000, noteA3, false}}));
    EXPECT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_EQ(t.app.form.label2.text, "1/17");
    EXPECT_EQ(t.app.deepestNesting, 2); // the repeats did reach the dispatcher, inside the hold
    EXPECT_EQ(look(t, LabelButton::next), Look::white);
}

TEST(NextHold, WithoutTheAutomaticNoteEveryRepeatStepsOn) {
    TestApp t;
    start(t, {{"Check4", "0"}});
    t.events.holdKey(key::right, 0, 800, 500, 33); // the press and 10 repeats (500 .. 797)
    std::vector<int> seen;
    t.events.at(520, [&] {
        seen.push_back(t.app.state.currentQuestion);
        EXPECT_EQ(look(t, LabelButton::next), Look::white);
        EXPECT_TRUE(t.app.state.inputReady);
    });
    t.events.runUntilIdle();

    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_EQ(t.app.state.currentQuestion, 11);
    EXPECT_EQ(t.app.form.label2.text, "11/17");
    EXPECT_TRUE(t.midi.notes().empty());
    // Each next went from pressed to white without a loop: nothing nested, and nothing polled but
    // Right itself, once for each repeat, to see that it is still held.
    EXPECT_EQ(t.events.polled, std::vector<int>(10, key::right));
    EXPECT_EQ(t.app.deepestNesting, 1);
    EXPECT_EQ(look(t, LabelButton::next), Look::white);
}

TEST(NextHold, TheNextButtonHeldWithTheMouseHoldsTheNoteAndSpaceChangesNothing) {
    TestApp t;
    start(t);
    t.events.holdMouse(LabelButton::next, 0, 1000);
    t.events.holdKey(key::space, 200, 400);
    t.events.at(450, [&] {
        EXPECT_FALSE(t.app.state.inputReady); // no takeover: the mouse press has no own key
        EXPECT_TRUE(t.app.state.soundReady);
        EXPECT_EQ(t.midi.sounding(), std::vector<int>{noteA3});
    });
    t.events.runUntilIdle();

    EXPECT_EQ(t.midi.notes(), (Notes{{0, noteA3, true}, {1000, noteA3, false}}));
    EXPECT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_TRUE(t.app.state.soundReady);
    EXPECT_TRUE(t.app.state.inputReady);
}

TEST(NextHold, SpaceTakesTheNoteOverWhenRightIsLetGo) {
    TestApp t;
    start(t);
    t.events.holdKey(key::right, 0, 500);
    // Space repeats 700 .. 931; the last is pumped at 950, before the release at 960 is seen at 1000.
    t.events.holdKey(key::space, 200, 960, 500, 33);
    bool checked = false;
    t.events.at(800, [&] {
        checked = true;
        EXPECT_TRUE(t.app.state.inputReady);
        EXPECT_FALSE(t.app.state.soundReady);
        EXPECT_EQ(t.midi.sounding(), std::vector<int>{noteA3});
    });
    t.events.runUntilIdle();

    ASSERT_TRUE(checked);
    // Space seen up at 1000 ends the takeover; the hold then runs out its sixth tick at 1100.
    EXPECT_EQ(t.midi.notes(), (Notes{{0, noteA3, true}, {1100, noteA3, false}}));
    EXPECT_TRUE(t.app.state.soundReady);
    EXPECT_TRUE(t.app.state.inputReady);
    EXPECT_EQ(look(t, LabelButton::playSound), Look::available);
}

struct SecondPress {
    const char* name;
    std::function<void(TestApp&)> press; // after the tap of Right at 0 was seen released at 50
    Notes notes;
};

class SecondPressAfterTheRelease : public ::testing::TestWithParam<SecondPress> {};

TEST_P(SecondPressAfterTheRelease, StepsToQuestionTwo) {
    const SecondPress& c = GetParam();
    TestApp t;
    start(t);
    tap(t, key::right, 0);
    c.press(t);
    t.events.runUntilIdle();
    EXPECT_EQ(t.midi.notes(), c.notes);
    EXPECT_EQ(t.app.state.currentQuestion, 2);
    EXPECT_TRUE(t.midi.sounding().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SecondPressAfterTheRelease,
    ::testing::Values(
        // Right, arriving at 120, cuts A3 short there; the new next runs once the first is over.
        SecondPress{"rightKey",
                    [](TestApp& t) { t.events.holdKey(key::right, 120, 200); },
                    {{0, noteA3, true}, {120, noteA3, false}, {120, noteB3, true}, {420, noteB3, false}}},
        // The mouse is not among the polled keys, but its press, arriving at 120 while A3 only
        // waits out its least ticks, ends A3 there all the same; the new next runs once the first
        // is over.
        SecondPress{"nextButton",
                    [](TestApp& t) { t.events.holdMouse(LabelButton::next, 120, 130); },
                    {{0, noteA3, true}, {120, noteA3, false}, {120, noteB3, true}, {420, noteB3, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackHold, HoldingLeftHoldsTheNoteOfTheQuestionStepppedBackTo) {
    TestApp t;
    start(t);
    tap(t, key::right, 0);   // question 1: A3 0 .. 300
    tap(t, key::right, 400); // question 2: B3 400 .. 700
    t.events.holdKey(key::left, 1000, 1480);
    t.events.runUntilIdle();

    EXPECT_EQ(t.midi.notes(), (Notes{{0, noteA3, true},
                                     {300, noteA3, false},
                                     {400, noteB3, true},
                                     {700, noteB3, false},
                                     {1000, noteA3, true},
                                     {1500, noteA3, false}}));
    EXPECT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_EQ(look(t, LabelButton::back), Look::white);
}

// ---- Stepping through the set ----------------------------------------------------------------

class NextWrap : public ::testing::TestWithParam<bool> {};

TEST_P(NextWrap, NextAtTheLastQuestionStartsANewSetAndKeepsTheCounters) {
    const bool shuffle = GetParam();
    TestApp t;
    start(t, {{"Check4", "0"}, {"Check5", shuffle ? "1" : "0"}});
    tap(t, key::right, 0);
    tap(t, letterB, 100); // wrong on A3; its red lamp runs to 600
    for (int i = 0; i < 16; ++i) tap(t, key::right, 1000 + 20 * i);
    int seedsBefore = -1;
    t.events.at(1500, [&] {
        EXPECT_EQ(t.app.state.currentQuestion, 17);
        EXPECT_EQ(t.app.form.label2.text, "17/17");
        seedsBefore = t.random.seeds;
    });
    tap(t, key::right, 2000);
    t.events.runUntilIdle();

    EXPECT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_EQ(t.app.form.label2.text, "1/17");
    EXPECT_EQ(t.app.state.wrongCount, 1);
    EXPECT_EQ(t.app.form.label3[1].text, "1");
    EXPECT_EQ(t.app.state.questionCount, 17);
    EXPECT_EQ(t.random.seeds - seedsBefore, shuffle ? 1 : 0); // rebuilt in a new order when shuffling
    if (!shuffle) {
        EXPECT_EQ(t.app.form.image1.picture, 205); // A3 again, the note is shown (Check1)
    }
}

INSTANTIATE_TEST_SUITE_P(Shuffle, NextWrap, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "shuffled" : "tableOrder"; });

TEST(Back, AtQuestionOneReturnsToPositionZeroAndThenRefuses) {
    TestApp t;
    start(t, {{"Check4", "0"}});
    tap(t, key::right, 0);
    tap(t, letterB, 100); // one wrong answer, to see that the counters stay
    tap(t, key::left, 1000);
    t.events.runUntilIdle();

    const auto& f = t.app.form;
    EXPECT_EQ(t.app.state.currentQuestion, 0);
    EXPECT_EQ(f.image1.picture, 101);
    EXPECT_EQ(f.label2.text, "0/17");
    for (LabelButton b : {LabelButton::back, LabelButton::reset, LabelButton::showNote,
                          LabelButton::showSyllable, LabelButton::playSound}) {
        SCOPED_TRACE(static_cast<int>(b));
        EXPECT_EQ(look(t, b), Look::unavailable);
    }
    EXPECT_EQ(look(t, LabelButton::next), Look::white);
    EXPECT_FALSE(f.label3[6].enabled);
    EXPECT_EQ(t.app.state.wrongCount, 1);
    EXPECT_EQ(f.label3[1].text, "1");

    // Back again, and Esc on the unavailable reset button: both refused, the count survives.
    const Snapshot atZero = snapshot(t);
    tap(t, key::left, 2000);
    tap(t, key::esc, 2100);
    t.events.runUntilIdle();
    EXPECT_EQ(snapshot(t), atZero);
    EXPECT_EQ(t.events.now(), 2110); // no flash was waited out

    // Next from here shows question 1 of the same set and opens the buttons again.
    tap(t, key::right, 3000);
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_EQ(f.label2.text, "1/17");
    EXPECT_EQ(f.image1.picture, 205);
    EXPECT_EQ(t.app.state.wrongCount, 1);
    for (LabelButton b :
         {LabelButton::back, LabelButton::reset, LabelButton::playSound, LabelButton::showSyllable}) {
        SCOPED_TRACE(static_cast<int>(b));
        EXPECT_EQ(look(t, b), Look::available);
    }
}

// ---- Reveals ----------------------------------------------------------------------------------

TEST(ShowNote, TheSecondPressIsRefusedUntilNextMakesItAvailableAgain) {
    TestApp t;
    start(t, {{"Check1", "0"}, {"Check4", "0"}});
    tap(t, key::right, 0);
    tap(t, key::up, 100);
    bool inFlash = false;
    t.events.at(100, [&] { // pumped by the flash itself
        inFlash = true;
        EXPECT_EQ(look(t, LabelButton::showNote), Look::pressed);
        dispatchKey(t.app, key::up); // a second press during the flash
    });
    t.events.runUntilIdle();
    ASSERT_TRUE(inFlash);
    EXPECT_EQ(t.app.form.image1.picture, 205);
    EXPECT_EQ(look(t, LabelButton::showNote), Look::unavailable);
    EXPECT_EQ(t.events.now(), 200); // one 100 ms flash only

    const Snapshot shown = snapshot(t);
    tap(t, key::up, 300);
    t.events.runUntilIdle();
    EXPECT_EQ(snapshot(t), shown);
    EXPECT_EQ(t.events.now(), 310);

    tap(t, key::right, 400);
    t.events.runUntilIdle();
    EXPECT_EQ(look(t, LabelButton::showNote), Look::available);
    EXPECT_EQ(t.app.form.image1.picture, 101); // question 2 on the empty staff
}

TEST(ShowNote, StaysUnavailableWhileTheNoteIsFixed) {
    TestApp t;
    start(t, {{"Check1", "1"}, {"Check4", "0"}});
    tap(t, key::right, 0);
    t.events.runUntilIdle();
    EXPECT_EQ(look(t, LabelButton::showNote), Look::unavailable);
    const Snapshot before = snapshot(t);
    tap(t, key::up, 100);
    t.events.runUntilIdle();
    EXPECT_EQ(snapshot(t), before);
    EXPECT_EQ(t.events.now(), 110);
}

struct SyllableCase {
    const char* name;
    const char* option1;
    int fingering; // Image4 after Down at question 1
};

class ShowSyllable : public ::testing::TestWithParam<SyllableCase> {};

TEST_P(ShowSyllable, ShowsTheSyllableAboveTheLowNoteAndOnTheTrumpetTheFingering) {
    const SyllableCase& c = GetParam();
    TestApp t;
    start(t, {{"Option1", c.option1}, {"Check2", "0"}, {"Check3", "0"}, {"Check4", "0"}});
    tap(t, key::right, 0);
    t.events.runUntilIdle();
    const auto& f = t.app.form;
    ASSERT_EQ(look(t, LabelButton::showSyllable), Look::available);
    EXPECT_FALSE(f.image3[1].visible);
    EXPECT_EQ(f.image4.picture, 400);

    tap(t, key::down, 100);
    t.events.runUntilIdle();
    EXPECT_TRUE(f.image3[1].visible); // A3, picture 205: the upper slot
    EXPECT_FALSE(f.image3[0].visible);
    EXPECT_EQ(f.image3[1].picture, 306); // ラ
    EXPECT_EQ(f.image4.picture, c.fingering);
    EXPECT_EQ(look(t, LabelButton::showSyllable), Look::unavailable);
    EXPECT_EQ(t.events.now(), 200);
}

INSTANTIATE_TEST_SUITE_P(Staffs, ShowSyllable,
                         ::testing::Values(SyllableCase{"treble", "0", 400},
                                           SyllableCase{"trumpet", "2", 403}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Reset ------------------------------------------------------------------------------------

TEST(Reset, EscRightAfterStartUpDoesNothing) {
    TestApp t;
    start(t);
    const Snapshot before = snapshot(t);
    tap(t, key::esc, 0);
    t.events.runUntilIdle();
    EXPECT_EQ(snapshot(t), before);
    EXPECT_EQ(t.events.now(), 10);
}

TEST(Reset, EscDuringAHeldNoteResetsAtOnceAndTheNoteEndsWithItsOwnOff) {
    TestApp t;
    start(t);
    t.events.holdKey(key::right, 0, 1000);
    tap(t, key::esc, 200);
    bool checked = false;
    t.events.at(400, [&] {
        checked = true;
        EXPECT_EQ(t.app.state.currentQuestion, 0);
        EXPECT_EQ(t.app.form.label2.text, "0/17");
        EXPECT_EQ(t.app.form.image1.picture, 101);
        EXPECT_EQ(look(t, LabelButton::reset), Look::unavailable);
        EXPECT_EQ(look(t, LabelButton::next), Look::pressed);
        EXPECT_EQ(t.midi.sounding(), std::vector<int>{noteA3});
    });
    t.events.runUntilIdle();

    ASSERT_TRUE(checked);
    // The 100 ms flash ran inside the pump at 200; the polls went on at 350, 400, ... 1000.
    EXPECT_EQ(t.midi.notes(), (Notes{{0, noteA3, true}, {1000, noteA3, false}}));
    EXPECT_EQ(t.app.state.currentQuestion, 0);
    EXPECT_EQ(look(t, LabelButton::next), Look::white);
    EXPECT_EQ(look(t, LabelButton::back), Look::unavailable);
    EXPECT_TRUE(t.app.state.inputReady);
}

// Esc while Space holds the note: the drill is back at its start when Space is let go, so the
// play button must stay unavailable, as after any reset, and not look as if Space could play.
TEST(Reset, EscDuringAHeldSpaceLeavesThePlayButtonUnavailable) {
    TestApp t;
    start(t);
    stepTo(t, 1);
    const Ms from = t.events.now() + 10;
    t.events.holdKey(key::space, from, from + 600);
    tap(t, key::esc, from + 200);
    t.events.runUntilIdle();

    EXPECT_EQ(t.app.state.currentQuestion, 0);
    EXPECT_TRUE(t.midi.sounding().empty());
    EXPECT_TRUE(t.app.state.soundReady);
    EXPECT_EQ(look(t, LabelButton::playSound), Look::unavailable);
    // And a Space at the start plays nothing.
    const auto notesBefore = t.midi.notes().size();
    tap(t, key::space, t.events.now() + 10);
    t.events.runUntilIdle();
    EXPECT_EQ(t.midi.notes().size(), notesBefore);
}

// ---- Commands that must do nothing ------------------------------------------------------------

TEST(NoMidiDevice, NextSoundsNothingAndSpaceDoesNothing) {
    TestApp t(0);
    start(t);
    tap(t, key::space, 0); // at position 0
    tap(t, key::right, 100);
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_EQ(t.events.now(), 110); // no hold
    EXPECT_EQ(look(t, LabelButton::playSound), Look::unavailable);

    const Snapshot before = snapshot(t);
    t.events.holdKey(key::space, 200, 700, 500, 33);
    t.events.runUntilIdle();
    EXPECT_EQ(snapshot(t), before);
    EXPECT_EQ(t.events.now(), 700);
    EXPECT_TRUE(t.midi.notes().empty());
    for (const MidiRecord& m : t.midi.sent) EXPECT_EQ(m.out, 0u); // programme changes on no output
}

struct MousePress {
    LabelButton button;
    int mouseButton;
};

class LabelButtonPress : public ::testing::TestWithParam<MousePress> {};

// Every command is made able to show an effect first, so that "nothing changed" means refused.
TEST_P(LabelButtonPress, OnlyTheLeftButtonGivesTheCommand) {
    const MousePress& c = GetParam();
    TestApp t;
    start(t, {{"Check1", "0"}, {"Check4", "0"}});
    tap(t, key::right, 0);
    tap(t, key::right, 20); // question 2, so back has somewhere to go
    t.events.runUntilIdle();
    const Snapshot before = snapshot(t);

    t.events.holdMouse(c.button, 100, 200, c.mouseButton);
    t.events.runUntilIdle();
    if (c.mouseButton == 1) {
        EXPECT_NE(snapshot(t), before);
    } else {
        EXPECT_EQ(snapshot(t), before);
        EXPECT_EQ(t.events.now(), 200);
    }
}

std::vector<MousePress> allPresses() {
    std::vector<MousePress> presses;
    for (LabelButton b : {LabelButton::back, LabelButton::next, LabelButton::reset, LabelButton::showNote,
                          LabelButton::showSyllable, LabelButton::playSound})
        for (int mouse : {1, 2, 4}) presses.push_back({b, mouse});
    return presses;
}

std::string pressName(const ::testing::TestParamInfo<MousePress>& info) {
    static const char* const names[] = {"back", "next", "reset", "showNote", "showSyllable", "playSound"};
    return std::string(names[static_cast<int>(info.param.button)]) + "_mouse" +
           std::to_string(info.param.mouseButton);
}

INSTANTIATE_TEST_SUITE_P(AllButtons, LabelButtonPress, ::testing::ValuesIn(allPresses()), pressName);

TEST(Dispatch, KeysOutsideTheTableDoNothing) {
    TestApp t;
    start(t, {{"Check1", "0"}});
    tap(t, key::right, 0);
    t.events.runUntilIdle(); // question 1, its note over at 300
    const Snapshot before = snapshot(t);
    // Shift, Ctrl, Alt, Z, I (next after H), the digit 4 and numpad 4 (next after the valve keys),
    // F1, Tab, Enter, Home, Page Down.
    Ms at = 1000;
    for (int code : {16, 17, 18, 90, 73, 52, 100, 112, 9, 13, 36, 34}) {
        SCOPED_TRACE(code);
        tap(t, code, at);
        t.events.runUntilIdle();
        EXPECT_EQ(snapshot(t), before);
        EXPECT_EQ(t.events.now(), at + 10);
        at += 100;
    }
}

} // namespace
} // namespace lirabel::test
