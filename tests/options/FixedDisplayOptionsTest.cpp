// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-display boxes: the show-syllable rule, what each box changes on screen at once, and
// the focus and reset gating of every option click.

#include "options/FixedDisplayOptions.h"
#include "FakePlatform.h"
#include "drill/ModMain.h"
#include "names/PictureIds.h"
#include "options/StaffSelection.h"
#include "platform/EventPlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace lirabel {
namespace {

// Clicks the option boxes and choices of a form on a fake platform and checks what changes on
// screen, in the drill state, in the MIDI output and in the focus count. Most tests put saved
// settings in the profile, call load, step to a question with advanceQuestion and then click; the
// settings must be in place before load. Held keys and timed clicks are queued in events and play
// out in runUntilIdle. Copies and text snapshots taken before a click are the yardstick
// afterwards.
Look lookOf(const Form& f, LabelButton b) {
    return f.looks[static_cast<std::size_t>(b)];
}

// One row of the rule's truth table. The look also settles whether the caption is expected to be
// enabled: the test wants that just when the look is available.
struct RuleCase {
    bool trumpet; // Check3 enabled
    int check2;
    int check3;
    const char* caption;
    Look look;
};

// The caption offers what is still hidden: on the trumpet staff with Check2 ticked and Check3
// clear the syllable is already on display, so the fingering alone is offered. With both ticked
// nothing is left and the button is unavailable. Off the trumpet staff Check3 makes no difference,
// so rows that differ in it alone expect the same result.
TEST(SyllableButtonRule, CaptionAndLookFromCheck2Check3AndTheTrumpetStaff) {
    const RuleCase cases[] = {
        {true, 0, 0, "階名＆Tp指", Look::available},    {true, 1, 0, "Tp指番号", Look::available},
        {true, 0, 1, "階名を表示", Look::available},    {true, 1, 1, "階名＆Tp指", Look::unavailable},
        {false, 0, 0, "階名を表示", Look::available},   {false, 0, 1, "階名を表示", Look::available},
        {false, 1, 0, "階名を表示", Look::unavailable}, {false, 1, 1, "階名を表示", Look::unavailable},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(std::string("trumpet ") + (c.trumpet ? "yes" : "no") + " Check2 " +
                     std::to_string(c.check2) + " Check3 " + std::to_string(c.check3));
        test::TestApp t; // no click handling bound: the boxes change and nothing else runs
        auto& f = t.app.form;
        f.check[3].enabled = c.trumpet;
        f.setCheck(2, c.check2);
        f.setCheck(3, c.check3);
        // A caption and a look that no row expects, so a rule that left either one untouched would
        // fail in every case.
        f.label8[1].text = "-";
        setButtonLook(f, LabelButton::showSyllable, Look::pressed);
        // The rule may change the caption and the look but not the fingering, so this picture must
        // come out as it went in.
        const int imageBefore = f.image4.picture;

        applySyllableButtonRule(t.app);

        EXPECT_EQ(f.label8[1].text, c.caption);
        EXPECT_EQ(lookOf(f, LabelButton::showSyllable), c.look);
        EXPECT_EQ(f.label8[1].enabled, c.look == Look::available);
        EXPECT_EQ(f.image4.picture, imageBefore);
        EXPECT_EQ(f.parkFocusCount, 0);
    }
}

// First run: treble staff, two ledger lines, Check1, Check4 and Check5 ticked; position 0.
struct FirstRun : ::testing::Test {
    // Nothing is put in the profile, so load falls back on the first-run choices.
    void SetUp() override { t.load(); }
    test::TestApp t;
};

// The button follows the box, not the question: it becomes available although position 0 has no
// note to reveal, and the picture stays the empty staff.
TEST_F(FirstRun, ClearingCheck1AtPositionZeroOffersShowNoteOverTheEmptyStaff) {
    auto& f = t.app.form;
    ASSERT_EQ(lookOf(f, LabelButton::showNote), Look::unavailable);
    f.setCheck(1, 0);
    EXPECT_EQ(lookOf(f, LabelButton::showNote), Look::available);
    EXPECT_EQ(f.image1.picture, picture::staff);
    // Exactly 1, so the load in SetUp moved no focus and the click moved it once.
    EXPECT_EQ(f.parkFocusCount, 1);

    // Up still finds no question to show.
    t.events.holdKey(key::up, 0, 10);
    t.events.runUntilIdle();
    EXPECT_EQ(f.image1.picture, picture::staff);
}

TEST_F(FirstRun, TickingCheck1AtAQuestionShowsItsNoteAndRetiresShowNote) {
    auto& f = t.app.form;
    // Cleared first so that the three questions come up without their notes and the later tick has
    // something to reveal.
    f.setCheck(1, 0);
    for (int i = 0; i < 3; ++i) advanceQuestion(t.app);
    ASSERT_EQ(f.image1.picture, picture::staff);
    f.setCheck(1, 1);
    // notePicture is indexed by position in the drill, so entry 3 is the current question even
    // with shuffling on.
    EXPECT_EQ(f.image1.picture, t.app.state.table.notePicture[3]);
    EXPECT_EQ(lookOf(f, LabelButton::showNote), Look::unavailable);
}

TEST_F(FirstRun, TickingCheck2AtPositionZeroShowsTheBlankSyllableInTheUpperSlot) {
    auto& f = t.app.form;
    // Position 0 has no syllable, so a blank picture goes into slot 1 while slot 0 stays hidden.
    // Clearing the box must hide both slots.
    f.setCheck(2, 1);
    EXPECT_TRUE(f.image3[1].visible);
    EXPECT_EQ(f.image3[1].picture, picture::blankSyllable);
    EXPECT_FALSE(f.image3[0].visible);
    EXPECT_EQ(f.label8[1].text, "階名を表示");
    EXPECT_EQ(lookOf(f, LabelButton::showSyllable), Look::unavailable);

    f.setCheck(2, 0);
    EXPECT_FALSE(f.image3[0].visible);
    EXPECT_FALSE(f.image3[1].visible);
    EXPECT_EQ(lookOf(f, LabelButton::showSyllable), Look::available);
}

TEST(FingeringBox, ShowsAndBlanksTheFingeringOfTheQuestionOnTheTrumpetStaff) {
    test::TestApp t;
    // Staff 2 is the trumpet, and with Check5 off the questions keep their table order, so
    // question 6 is the same note on each run.
    t.profile.set("Config", "Option1", "2");
    t.profile.set("Config", "Check5", "0");
    t.load();
    auto& f = t.app.form;
    for (int i = 0; i < 6; ++i) advanceQuestion(t.app); // question 6: C#4, valves 1+2+3
    ASSERT_EQ(f.image4.picture, picture::blankFingering);

    f.setCheck(3, 1);
    EXPECT_EQ(f.image4.picture, picture::fingering123);
    // With the fingering on display the syllable is all that is left to offer; clearing the box
    // below brings the combined caption back.
    EXPECT_EQ(f.label8[1].text, "階名を表示");

    f.setCheck(3, 0);
    EXPECT_EQ(f.image4.picture, picture::blankFingering);
    EXPECT_EQ(f.label8[1].text, "階名＆Tp指");

    // Revealed by Down and then cleared by the box all the same.
    t.events.holdKey(key::down, 0, 10);
    t.events.runUntilIdle();
    ASSERT_EQ(f.image4.picture, picture::fingering123);
    // The box is still clear here although Down has revealed the fingering, so it is ticked first
    // to make the clearing a real change.
    f.setCheck(3, 1);
    f.setCheck(3, 0);
    EXPECT_EQ(f.image4.picture, picture::blankFingering);
}

TEST(FingeringBox, ATickOffTheTrumpetStaffShowsTheBlankFingering) {
    test::TestApp t;
    t.profile.set("Config", "Check3", "1");
    t.load();
    // The saved tick is restored although the treble staff disables the box; the tick alone must
    // not bring up a fingering.
    EXPECT_TRUE(t.app.form.ticked(3));
    EXPECT_FALSE(t.app.form.check[3].enabled);
    EXPECT_EQ(t.app.form.image4.picture, picture::blankFingering);
    EXPECT_EQ(t.app.form.label8[1].text, "階名を表示");
}

// Everything the window draws, apart from the box being clicked and the focus.
std::string screen(const Form& f) {
    std::ostringstream out;
    // A hidden image still records its picture, so swapping the picture of an invisible control
    // counts as a change too.
    auto image = [&](const ImageControl& i) { out << i.picture << (i.visible ? "v " : "h "); };
    auto label = [&](const LabelControl& l) { out << l.text << (l.enabled ? "+ " : "- "); };
    image(f.image1), image(f.image2), image(f.image3[0]), image(f.image3[1]), image(f.image4);
    label(f.label1), label(f.label2);
    for (const auto& l : f.label3) label(l);
    for (const auto& l : f.label4) label(l);
    for (const auto& l : f.label5) label(l);
    for (const auto& l : f.label6) label(l);
    for (const auto& l : f.label7) label(l);
    for (const auto& l : f.label8) label(l);
    for (const auto& l : f.label9) label(l);
    for (const Look l : f.looks) out << static_cast<int>(l);
    out << f.shape1Lit[0] << f.shape1Lit[1] << ' ' << f.option1Selected() << f.option2Selected();
    for (const auto& o : f.option1) out << o.enabled;
    for (const auto& o : f.option2) out << o.enabled;
    // Check4 is the box being clicked, so its value is written as a constant 0; its enabled state
    // is still recorded.
    for (int n = 1; n <= 5; ++n)
        out << f.check[static_cast<std::size_t>(n)].enabled << (n == 4 ? 0 : f.checkValue(n));
    return out.str();
}

TEST(SoundBox, ChangesNothingOnScreen) {
    test::TestApp t;
    t.profile.set("Config", "Option1", "2");
    // Both display boxes are ticked on the trumpet staff so that a syllable and a fingering are on
    // screen to be disturbed.
    t.profile.set("Config", "Check2", "1");
    t.profile.set("Config", "Check3", "1");
    t.load();
    for (int i = 0; i < 4; ++i) advanceQuestion(t.app);
    const std::string before = screen(t.app.form);
    // A copy, not a reference: the clicks below act on the live state.
    const auto state = t.app.state;
    const std::size_t messages = t.midi.sent.size();

    t.app.form.setCheck(4, 0);
    EXPECT_EQ(screen(t.app.form), before);
    t.app.form.setCheck(4, 1);
    EXPECT_EQ(screen(t.app.form), before);

    EXPECT_EQ(t.app.state.currentQuestion, state.currentQuestion);
    EXPECT_EQ(t.app.state.questionOrder, state.questionOrder);
    EXPECT_EQ(t.midi.sent.size(), messages);
    // One focus move for each of the two clicks, the only effect they are allowed.
    EXPECT_EQ(t.app.form.parkFocusCount, 2);
}

TEST(SoundBox, ClearingItLeavesASoundingNoteAlone) {
    // Right held for a second sounds question 1; the same run with the box cleared at 200 ms
    // must switch the same note on and off at the same times.
    auto run = [](bool clickBox) {
        // Each run builds its own app, so nothing carries over from the plain run to the clicked
        // one.
        test::TestApp t;
        t.load();
        t.events.holdKey(key::right, 0, 1000);
        if (clickBox) t.events.at(200, [&t] { t.app.form.setCheck(4, 0); });
        t.events.runUntilIdle();
        return t.midi.notes();
    };
    const auto plain = run(false);
    // One note-on and one note-off. Without this check two silent runs would compare equal and
    // prove nothing.
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(run(true), plain);
}

// A drill under way: treble, two ledger lines, question 3, counters 2 and 1.
std::unique_ptr<test::TestApp> drillUnderWay(bool shuffle = true) {
    auto t = std::make_unique<test::TestApp>();
    if (!shuffle) t->profile.set("Config", "Check5", "0");
    t->load();
    for (int i = 0; i < 3; ++i) advanceQuestion(t->app);
    // The counters and their labels are separate, so both are set by hand; a reset that cleared
    // just one of them would then show.
    t->app.state.correctCount = 2;
    t->app.state.wrongCount = 1;
    t->app.form.label3[0].text = "2";
    t->app.form.label3[1].text = "1";
    return t;
}

// True only if the state and the labels are both back at zero. False means merely that some part
// was left, so callers that expect no reset also check the question and a counter directly.
bool wasReset(const test::TestApp& t) {
    return t.app.state.currentQuestion == 0 && t.app.state.correctCount == 0 && t.app.state.wrongCount == 0 &&
           t.app.form.label3[0].text == "0" && t.app.form.label3[1].text == "0" &&
           t.app.form.label2.text.starts_with("0/");
}

TEST(OptionClicks, EveryClickOnceReadyParksTheFocusAndTheChoicesReset) {
    struct Click {
        const char* what;
        std::function<void(Form&)> click;
        bool resets;
    };
    const Click clicks[] = {
        {"staff", [](Form& f) { f.selectOption1(1); }, true},
        {"range", [](Form& f) { f.selectOption2(0); }, true},
        {"shuffle off", [](Form& f) { f.setCheck(5, 0); }, true},
        {"Check1", [](Form& f) { f.setCheck(1, 0); }, false},
        {"Check2", [](Form& f) { f.setCheck(2, 1); }, false},
        {"Check3", [](Form& f) { f.setCheck(3, 1); }, false},
        {"Check4", [](Form& f) { f.setCheck(4, 0); }, false},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.what);
        auto t = drillUnderWay();
        const int seeds = t->random.seeds;
        const int parked = t->app.form.parkFocusCount;
        c.click(t->app.form);
        // One move even for the staff click: the bass staff accepts the current range, so no
        // forced range click adds a second one.
        EXPECT_EQ(t->app.form.parkFocusCount, parked + 1);
        EXPECT_EQ(wasReset(*t), c.resets);
        if (!c.resets) {
            EXPECT_EQ(t->app.state.currentQuestion, 3);
            EXPECT_EQ(t->app.state.correctCount, 2);
            // A shuffled build seeds the generator, so an unchanged count shows that no new set
            // was shuffled behind an unchanged position.
            EXPECT_EQ(t->random.seeds, seeds);
        }
    }
}

TEST(OptionClicks, TickingShuffleResetsWithANewShuffledSet) {
    auto t = drillUnderWay(false);
    const int seeds = t->random.seeds;
    t->app.form.setCheck(5, 1);
    EXPECT_TRUE(wasReset(*t));
    // The drill started unshuffled, so the single new seed belongs to the set built by this click.
    EXPECT_EQ(t->random.seeds, seeds + 1);
    EXPECT_EQ(t->app.state.questionCount, 17);
}

// While start-up is restoring the choices, a range or shuffle click changes only the control,
// and the boxes change the display without moving the focus.
TEST(NotYetReady, ClicksChangeTheControlsButNeitherResetNorFocus) {
    test::TestApp t;
    // Handlers and state are set up by hand instead of through load, which leaves the app in its
    // not-yet-ready condition with the handlers already live.
    bindClickHandlers(t.app);
    initDrillState(t.app.state);
    auto& f = t.app.form;
    f.selectOption1(0);
    f.selectOption2(1);
    // The clicks above do not reset in this condition, so the set of 17 is built by a direct call.
    resetDrill(t.app);
    for (int i = 0; i < 3; ++i) advanceQuestion(t.app);
    t.app.state.correctCount = 2;
    const auto before = t.app.state;
    const std::string progress = f.label2.text;

    f.selectOption2(0);
    f.setCheck(5, 1);
    f.setCheck(5, 0);
    f.setCheck(4, 1);
    EXPECT_EQ(f.option2Selected(), 0);
    EXPECT_EQ(t.app.state.currentQuestion, 3);
    EXPECT_EQ(t.app.state.correctCount, 2);
    EXPECT_EQ(t.app.state.questionCount, 17) << "no set was built for the new range";
    EXPECT_EQ(t.app.state.table.notePicture, before.table.notePicture);
    EXPECT_EQ(f.label2.text, progress);
    // Shuffling was off when the set was built, and ticking Check5 above must not have shuffled it
    // since.
    EXPECT_EQ(t.random.seeds, 0);

    f.setCheck(1, 1);
    EXPECT_EQ(f.image1.picture, t.app.state.table.notePicture[3]);
    f.setCheck(2, 1);
    // The slot depends on the note, so either one will do.
    EXPECT_TRUE(f.image3[0].visible || f.image3[1].visible);
    f.setCheck(3, 1);
    EXPECT_EQ(f.image4.picture, picture::blankFingering);
    EXPECT_EQ(f.parkFocusCount, 0);
    EXPECT_EQ(t.app.state.currentQuestion, 3);
}

} // namespace
} // namespace lirabel
