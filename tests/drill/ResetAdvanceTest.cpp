// SPDX-License-Identifier: GPL-3.0-or-later
// The drill state's start, the reset, the advance through a set and the syllable placement.

#include "FakePlatform.h"
#include "drill/ModMain.h"
#include "names/PictureIds.h"
#include "options/StaffSelection.h"
#include "platform/EventPlatform.h"

#include <gtest/gtest.h>

#include <string>

namespace lirabel {
namespace {

// Drives the drill through its start, reset, advance and syllable placement, and checks both the
// numbers in the state and what the form shows for them. Most tests write profile entries, call
// load() so that a set is built from them, then call the drill function directly and read back
// t.app.state and t.app.form. The order matters: profile values and the scripted random source
// have to be in place before load(). Positions count from 1, and 0 means that no question has been
// reached yet. The last fixture skips load() and covers a drill with no questions at all.
TEST(DrillState, InitSetsSlotZeroAndTheFlagsAndNothingElse) {
    DrillState s;
    // Each of these gets a value other than zero, so an init that cleared more than slot 0, the
    // position and the flags would show up below.
    s.questionCount = 7;
    s.correctCount = 3;
    s.wrongCount = 2;
    s.currentQuestion = 4;
    s.questionOrder[1] = 5;
    s.table.notePicture[1] = 226;
    s.sound.holdTicks = 6;

    initDrillState(s);

    EXPECT_EQ(s.table.notePicture[0], picture::staff);
    EXPECT_EQ(s.table.namePicture[0], picture::blankSyllable);
    EXPECT_EQ(s.table.fingeringPicture[0], picture::blankFingering);
    EXPECT_EQ(s.table.semitone[0], 0);
    EXPECT_EQ(s.table.letterCode[0], 0);
    EXPECT_EQ(s.currentQuestion, 0);
    for (const bool flag : {s.inputReady, s.navReady, s.soundReady, s.valve0Up, s.valve1Up, s.valve2Up,
                            s.valve3Up, s.chordReady})
        EXPECT_TRUE(flag);
    EXPECT_EQ(s.questionCount, 7);
    EXPECT_EQ(s.correctCount, 3);
    EXPECT_EQ(s.wrongCount, 2);
    EXPECT_EQ(s.questionOrder[1], 5);
    EXPECT_EQ(s.table.notePicture[1], 226);
    EXPECT_EQ(s.sound.holdTicks, 6);
}

// The same list arms the buttons before the reset and checks them after it. The next button is
// left out because the reset must keep its look.
const LabelButton resetButtons[] = {LabelButton::back, LabelButton::showNote, LabelButton::showSyllable,
                                    LabelButton::playSound, LabelButton::reset};

TEST(ResetDrill, ClearsTheDrillAndLeavesNextLampsClefAndCaption) {
    test::TestApp t;
    t.profile.set("Config", "Option1", "2"); // trumpet, so the fingering box shows something
    t.load();
    auto& s = t.app.state;
    auto& f = t.app.form;
    // From here the drill is put into a used condition: each value differs from what the reset
    // should leave, so a step the reset skipped cannot pass by chance.
    s.currentQuestion = 5;
    s.correctCount = 3;
    s.wrongCount = 2;
    f.label3[0].text = "3";
    f.label3[1].text = "2";
    f.image1.picture = 222;
    f.image3[0].visible = true;
    f.image3[1].visible = true;
    f.image4.picture = picture::fingering2;
    for (const LabelButton b : resetButtons) setButtonLook(f, b, Look::available);
    setButtonLook(f, LabelButton::next, Look::white);
    f.label3[6].enabled = true;
    f.label3[7].enabled = true;
    setLamp(f, Lamp::green, true);
    f.label8[1].text = "Tp指番号";
    // Read just before the reset, so the comparison holds whichever clef picture load() chose.
    const int clef = f.image2.picture;

    resetDrill(t.app);

    EXPECT_EQ(s.currentQuestion, 0);
    EXPECT_EQ(s.correctCount, 0);
    EXPECT_EQ(s.wrongCount, 0);
    EXPECT_EQ(f.label3[0].text, "0");
    EXPECT_EQ(f.label3[1].text, "0");
    // The profile names just the staff, so the range keeps its default. For the trumpet that gives
    // the whole list from A3 to C6, 39 rows because sharps and flats have rows of their own.
    EXPECT_EQ(s.questionCount, 39);
    EXPECT_EQ(f.label2.text, "0/39");
    EXPECT_EQ(f.image1.picture, picture::staff);
    EXPECT_EQ(f.image4.picture, picture::blankFingering);
    EXPECT_FALSE(f.image3[0].visible);
    EXPECT_FALSE(f.image3[1].visible);
    for (const LabelButton b : resetButtons) {
        SCOPED_TRACE(static_cast<int>(b));
        EXPECT_EQ(f.looks[static_cast<std::size_t>(b)], Look::unavailable);
    }
    EXPECT_FALSE(f.label4[1].enabled) << "the back arrow is greyed";
    // The stored look and the enabled flags of the labels are separate data, so a reset that
    // changed one without the other fails here.
    for (const auto* labels : {&f.label6, &f.label7, &f.label8, &f.label9}) {
        EXPECT_FALSE((*labels)[1].enabled);
        EXPECT_FALSE((*labels)[2].enabled);
    }
    EXPECT_FALSE(f.label3[6].enabled);
    EXPECT_FALSE(f.label3[7].enabled);

    EXPECT_EQ(f.looks[static_cast<std::size_t>(LabelButton::next)], Look::white);
    EXPECT_TRUE(lampLit(f, Lamp::green));
    EXPECT_EQ(f.image2.picture, clef);
    EXPECT_EQ(f.label8[1].text, "Tp指番号");
}

// A loaded drill on the treble staff, two ledger lines, in table order (A3 .. C6).
struct TableOrderDrill : ::testing::Test {
    void SetUp() override {
        // Check5 off means no shuffle, so question k is row k of the list and the tests can name
        // the picture they expect.
        t.profile.set("Config", "Check5", "0");
        t.load();
    }
    test::TestApp t;
};

TEST_F(TableOrderDrill, AdvanceFromTheLastQuestionWrapsAndKeepsTheCounters) {
    auto& s = t.app.state;
    // The first advance goes from 0 to 1, so 17 of them land on the last question; the eighteenth
    // is the one that wraps, and it goes to 1, not back to 0.
    for (int i = 0; i < 17; ++i) advanceQuestion(t.app);
    ASSERT_EQ(s.currentQuestion, 17);
    EXPECT_EQ(t.app.form.label2.text, "17/17");
    EXPECT_EQ(t.app.form.image1.picture, 243); // C6, Check1 ticked by default
    // Score and labels are set by hand in both places, since a wrap that cleared either one has to
    // be noticed.
    s.correctCount = 4;
    s.wrongCount = 2;
    t.app.form.label3[0].text = "4";
    t.app.form.label3[1].text = "2";

    advanceQuestion(t.app);

    EXPECT_EQ(s.currentQuestion, 1);
    EXPECT_EQ(s.questionCount, 17);
    EXPECT_EQ(t.app.form.label2.text, "1/17");
    EXPECT_EQ(t.app.form.image1.picture, 205); // A3 again
    EXPECT_EQ(s.correctCount, 4);
    EXPECT_EQ(s.wrongCount, 2);
    EXPECT_EQ(t.app.form.label3[0].text, "4");
    EXPECT_EQ(t.app.form.label3[1].text, "2");
}

TEST(AdvanceQuestion, TheWrapBuildsTheSetAgainWithShuffleOn) {
    test::TestApp t;
    // The drawn values do not matter here. The number of seedings does: each shuffled build seeds
    // once, so it tells how often the set was built.
    t.random = test::ScriptedRandom({0.1, 0.8, 0.35, 0.6, 0.95});
    t.profile.set("Config", "Option1", "3"); // the bugle: 6 questions
    t.load();
    ASSERT_EQ(t.random.seeds, 1);
    for (int i = 0; i < 6; ++i) advanceQuestion(t.app);
    EXPECT_EQ(t.random.seeds, 1) << "stepping within the set builds nothing";
    EXPECT_EQ(t.app.form.label2.text, "6/6");
    advanceQuestion(t.app);
    EXPECT_EQ(t.random.seeds, 2);
    EXPECT_EQ(t.app.form.label2.text, "1/6");
}

// The looks of show note and show syllable after an advance, and what each box shows, for every
// combination of Check1..Check3 on the trumpet staff and on the treble staff.
TEST(AdvanceQuestion, LooksAndDisplayFollowTheFixedDisplayBoxes) {
    for (const int staff : {2, 0}) {
        for (int boxes = 0; boxes < 8; ++boxes) {
            // Each bit is one box: boxes = 5 ticks Check1 and Check3 and leaves Check2 clear.
            const bool note = boxes & 1, syllable = boxes & 2, fingering = boxes & 4;
            SCOPED_TRACE("staff " + std::to_string(staff) + " Check1 " + std::to_string(note) + " Check2 " +
                         std::to_string(syllable) + " Check3 " + std::to_string(fingering));
            test::TestApp t;
            t.profile.set("Config", "Option1", std::to_string(staff));
            t.profile.set("Config", "Check5", "0");
            t.profile.set("Config", "Check1", note ? "1" : "0");
            t.profile.set("Config", "Check2", syllable ? "1" : "0");
            t.profile.set("Config", "Check3", fingering ? "1" : "0");
            t.load();
            auto& f = t.app.form;
            advanceQuestion(t.app); // to question 1
            // Looks that only an advance can turn into available, and a fingering it may not touch.
            setButtonLook(f, LabelButton::showNote, Look::white);
            setButtonLook(f, LabelButton::showSyllable, Look::white);
            // No picture has the number 0, so a 0 after the advance proves the box was not
            // written.
            f.image4.picture = 0;

            advanceQuestion(t.app);

            const auto& table = t.app.state.table;
            ASSERT_EQ(t.app.state.currentQuestion, 2);
            EXPECT_EQ(f.looks[static_cast<std::size_t>(LabelButton::showNote)],
                      note ? Look::white : Look::available);
            // The button stays white only when Check2 and Check3 are both ticked, on the treble
            // staff too. With boxes = 2 the syllable is already displayed, yet the button still
            // becomes available.
            EXPECT_EQ(f.looks[static_cast<std::size_t>(LabelButton::showSyllable)],
                      syllable && fingering ? Look::white : Look::available);
            EXPECT_EQ(f.image1.picture, note ? table.notePicture[2] : picture::staff);
            // Question 2 is A#3 (206) on the trumpet and B3 (208) on the treble staff: upper slot.
            EXPECT_EQ(f.image3[1].visible, syllable);
            EXPECT_FALSE(f.image3[0].visible);
            if (syllable) {
                EXPECT_EQ(f.image3[1].picture, table.namePicture[2]);
            }
            if (staff == 2) {
                EXPECT_EQ(f.image4.picture, fingering ? picture::fingering1 : picture::blankFingering);
            } else {
                EXPECT_EQ(f.image4.picture, 0) << "off the trumpet staff the fingering box is left alone";
            }
            EXPECT_EQ(f.label2.text, staff == 2 ? "2/39" : "2/17");
        }
    }
}

// The boundary lies between B3 (208) and C4 (209) in the treble clef; both sides are tested, along
// with the far ends 201 and 251.
TEST(ShowSyllable, UpperSlotUpToPicture208LowerSlotFrom209) {
    struct Case {
        int notePicture;
        int namePicture;
        bool upper;
    };
    const Case cases[] = {{201, 303, true},  {207, 307, true},  {208, 307, true},
                          {209, 301, false}, {210, 301, false}, {251, 301, false}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.notePicture);
        test::TestApp t;
        initDrillState(t.app.state);
        // One row and the position are written by hand, without building a set, because the
        // placement depends on the note picture in the current slot.
        t.app.state.questionCount = 1;
        t.app.state.currentQuestion = 1;
        t.app.state.table.notePicture[1] = c.notePicture;
        t.app.state.table.namePicture[1] = c.namePicture;
        auto& f = t.app.form;
        // Both pictures start at 0, so the slot that is not used must still read 0 afterwards.
        f.image3[0] = {0, !c.upper};
        f.image3[1] = {0, c.upper};
        showSyllable(t.app);
        const auto& used = f.image3[c.upper ? 1 : 0];
        const auto& other = f.image3[c.upper ? 0 : 1];
        EXPECT_TRUE(used.visible);
        EXPECT_EQ(used.picture, c.namePicture);
        EXPECT_FALSE(other.visible);
        EXPECT_EQ(other.picture, 0);
    }
}

// A staff and range with no set at the first build: nothing to show and nothing to judge.
struct NoSetEverBuilt : ::testing::Test {
    void SetUp() override {
        // Without load() the handlers must be bound here, or the key and mouse events in the tests
        // would reach nothing.
        bindClickHandlers(t.app);
        initDrillState(t.app.state);
        // A restore that paired the trumpet with three ledger lines, clicked while not yet ready.
        t.app.form.selectOption1(2);
        t.app.form.selectOption2(2);
        t.app.form.setCheck(1, 1);
        t.app.formReady = true;
        resetDrill(t.app);
        // Staff 2 with range 2 has no set, so the count stays 0. A failed assertion here also
        // keeps the test body from running.
        ASSERT_EQ(t.app.state.questionCount, 0);
        ASSERT_EQ(t.app.form.label2.text, "0/0");
    }
    // At position 0 the display comes from slot 0, which initDrillState fills with the bare staff
    // and the blank fingering.
    void expectPositionZero() {
        EXPECT_EQ(t.app.state.currentQuestion, 0);
        EXPECT_EQ(t.app.form.label2.text, "0/0");
        EXPECT_EQ(t.app.form.image1.picture, picture::staff);
        EXPECT_EQ(t.app.form.image4.picture, picture::blankFingering);
        EXPECT_FALSE(t.app.form.image3[0].visible);
        EXPECT_FALSE(t.app.form.image3[1].visible);
    }
    test::TestApp t;
    std::size_t messagesBefore = 0;
};

TEST_F(NoSetEverBuilt, NextAndTheAdvanceStayAtPositionZero) {
    // Counted after the setup, so that messages sent before this point are not taken for a sounded
    // note.
    messagesBefore = t.midi.sent.size();
    advanceQuestion(t.app);
    expectPositionZero();
    // The advance was called directly above; the key and the button now try the same step through
    // the handlers, at times that do not overlap.
    t.events.holdKey(key::right, 0, 10);
    t.events.holdMouse(LabelButton::next, 100, 110);
    t.events.runUntilIdle();
    expectPositionZero();
    EXPECT_EQ(t.midi.sent.size(), messagesBefore) << "no note was sounded";
    EXPECT_TRUE(t.app.state.inputReady);
}

TEST_F(NoSetEverBuilt, LettersAndValvesAreNotJudged) {
    t.events.holdKey(key::letterA, 0, 10);
    t.events.holdKey('C', 100, 110);
    t.events.holdKey(key::digit0, 200, 210);
    // Digit 1 and numpad 2 are held over the same span, so two valves are down together as a
    // chord; the 0 before them is a separate press.
    t.events.holdKey(key::digit0 + 1, 300, 400);
    t.events.holdKey(key::numpad0 + 2, 300, 400);
    t.events.runUntilIdle();
    expectPositionZero();
    EXPECT_EQ(t.app.state.correctCount, 0);
    EXPECT_EQ(t.app.state.wrongCount, 0);
    EXPECT_EQ(t.app.form.label3[0].text, "0");
    EXPECT_EQ(t.app.form.label3[1].text, "0");
    EXPECT_FALSE(lampLit(t.app.form, Lamp::green));
    EXPECT_FALSE(lampLit(t.app.form, Lamp::red));
    // Ignored input must still leave the ready flags set, or later keys would find the drill
    // locked.
    EXPECT_TRUE(t.app.state.inputReady);
    EXPECT_TRUE(t.app.state.navReady);
    EXPECT_TRUE(t.app.state.chordReady);
}

} // namespace
} // namespace lirabel
