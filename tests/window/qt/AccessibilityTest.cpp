// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the window: the staff's description from what it shows, and the
// accessible tree of the window with its buttons, their press action and availability.
#include "WindowTestSupport.h"

#include "names/PictureIds.h"
#include "window/qt/AccessibleTexts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <string>

namespace lirabel::test {
namespace {

namespace a = window::accessible;

// Even steps are lines and odd steps are spaces, with 0 the bottom line and 8 the top one. Outside
// the staff the count starts again at 1: step -7 is the fourth space below, (7 + 1) / 2, and step
// 19 the sixth space above, (19 - 8 + 1) / 2.
TEST(AccessibleTexts, StepsAreNamedByLineOrSpaceCountedAwayFromTheStaff) {
    struct Case {
        int step;
        const char* place;
    };
    // The cases sit on both sides of each edge, -1 against 0 and 8 against 9, where a slip of one
    // would name the wrong side or number.
    for (const Case c : {Case{-7, "下第4間"}, Case{-6, "下第3線"}, Case{-3, "下第2間"}, Case{-2, "下第1線"},
                         Case{-1, "下第1間"}, Case{0, "第1線"}, Case{1, "第1間"}, Case{4, "第3線"},
                         Case{7, "第4間"}, Case{8, "第5線"}, Case{9, "上第1間"}, Case{10, "上第1線"},
                         Case{18, "上第5線"}, Case{19, "上第6間"}})
        EXPECT_EQ(a::stepPlace(c.step).toStdString(), c.place) << c.step;
}

TEST(AccessibleTexts, TheStaffTellsWhatItShowsAndNeverTheNoteName) {
    struct Case {
        int note;         // Image1
        // The syllable may stand in either slot; the rows fill one at a time, so both are shown to
        // be read.
        int upper, lower; // Image3(1), Image3(0): 0 hidden
        int fingering;    // Image4, 0 hidden
        const char* description;
    };
    // Ledger lines are counted up to the note, not past it: the second space below (207) needs
    // one, the sixth space above (251) needs five, and the first space below (212) none, so the
    // phrase is left out.
    const Case cases[] = {
        {101, 0, 0, 0, "音符なし"},
        {101, 300, 0, 400, "音符なし"},           // blank syllable and fingering tell nothing
        {205, 0, 0, 0, "下第2線の音符、加線2本"}, // A3
        {206, 0, 0, 0, "下第2線の音符、加線2本、シャープ付き"},
        {207, 307, 0, 0, "下第2間の音符、加線1本、フラット付き、階名 シ"},
        {222, 0, 0, 0, "第2間の音符"}, // A4, inside the staff
        {251, 0, 0, 0, "上第6間の音符、加線5本"},
        {239, 0, 306, 404, "上第1線の音符、加線1本、階名 ラ、指番号 1"},
        {219, 0, 305, 402, "第2線の音符、階名 ソ、指番号 1 3"},
        {212, 0, 302, 401, "下第1間の音符、階名 レ、指番号 0"},
        {226, 0, 304, 0, "第3間の音符、階名 ファ"},
    };
    for (const Case& c : cases) {
        Form f;
        // The note picture is visible in all rows; the other pictures are visible only where their
        // number is not 0.
        f.image1 = {c.note, true};
        f.image3[1] = {c.upper, c.upper != 0};
        f.image3[0] = {c.lower, c.lower != 0};
        f.image4 = {c.fingering, c.fingering != 0};
        EXPECT_EQ(a::staffDescription(f).toStdString(), c.description) << c.note;
    }
    // A syllable or fingering picture that is hidden is not told, whatever it holds.
    Form f;
    f.image1 = {205, true};
    // Unlike the zeros in the table, these are real pictures that would be told if visible, so the
    // visible flag alone must silence them.
    f.image3[1] = {306, false};
    f.image4 = {404, false};
    EXPECT_EQ(a::staffDescription(f).toStdString(), "下第2線の音符、加線2本");
}

TEST(AccessibleTexts, TheProgressAndTheCountersSayWhatTheyCount) {
    Form f;
    // The total is spoken before the position, the reverse of the shown order: "5/17" becomes
    // question 5 of 17.
    f.label2.text = "5/17";
    f.label3[0].text = "3";
    f.label3[1].text = "12";
    EXPECT_EQ(a::progressName(f).toStdString(), "進み具合 全17問中5問目");
    EXPECT_EQ(a::correctCountName(f).toStdString(), "正解の数 3");
    EXPECT_EQ(a::wrongCountName(f).toStdString(), "間違いの数 12");
    f.label2.text = "?";
    EXPECT_EQ(a::progressName(f).toStdString(), "進み具合 ?") << "a text it cannot read is told as shown";
}

// Looks at direct children only and compares the whole name; the first match wins, and null means
// there is none.
QAccessibleInterface* childNamed(QAccessibleInterface& parent, const QString& name) {
    for (int i = 0; i < parent.childCount(); ++i)
        if (QAccessibleInterface* c = parent.child(i); c && c->text(QAccessible::Name) == name) return c;
    return nullptr;
}

TEST(AccessibleWindow, ButtonsPressLikeALeftClickAndShowTheirAvailability) {
    WindowRun run(true);
    // The interface belongs to Qt's accessibility cache, so the test must not delete it.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&run.w());
    ASSERT_NE(window, nullptr);
    // Captions and hints are part of their buttons, not controls of their own.
    for (const char* text : {"(Esc)", "←", "→", "(↑)"})
        EXPECT_EQ(childNamed(*window, QString::fromUtf8(text)), nullptr) << text;

    QAccessibleInterface* next = childNamed(*window, QStringLiteral("次の音符"));
    QAccessibleInterface* back = childNamed(*window, QStringLiteral("前の音符"));
    QAccessibleInterface* reset = childNamed(*window, QStringLiteral("リセット"));
    ASSERT_TRUE(next && back && reset);
    EXPECT_EQ(next->role(), QAccessible::Button);
    // indexOfChild answers -1 for a stranger, so this checks the link from parent to child in the
    // other direction too.
    EXPECT_EQ(window->indexOfChild(next) >= 0, true);
    EXPECT_FALSE(next->state().disabled);
    EXPECT_TRUE(back->state().disabled);
    EXPECT_TRUE(reset->state().disabled);
    ASSERT_NE(next->actionInterface(), nullptr);
    // The whole list is compared, so an additional action would fail as well.
    EXPECT_EQ(next->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    // An unavailable button's action does nothing; an available one runs from the event loop.
    reset->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(run.t.app.state.currentQuestion, 0) << "not inside the reader's request";
    // Delivers the waiting press. Leaving question 0 is what makes Back and Reset available below.
    QCoreApplication::processEvents();
    EXPECT_EQ(run.t.app.state.currentQuestion, 1);
    EXPECT_FALSE(back->state().disabled);
    EXPECT_FALSE(reset->state().disabled);

    QAccessibleInterface* staff = childNamed(*window, QStringLiteral("五線譜"));
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->role(), QAccessible::Graphic);
    // The expected text comes from the same function, so this checks that the window passes it on;
    // the wording itself is checked in the table above.
    EXPECT_EQ(staff->text(QAccessible::Description), a::staffDescription(run.form()));
    QAccessibleInterface* red = childNamed(*window, QStringLiteral("間違いのランプ"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->text(QAccessible::Description), QStringLiteral("消灯"));
    // The lamp is changed in the form, so syncFromModel must follow before the window is asked
    // again.
    setLamp(run.form(), Lamp::red, true);
    run.w().syncFromModel();
    EXPECT_EQ(red->text(QAccessible::Description), QStringLiteral("点灯"));
}

// A screen reader's Toggle on a check box or an option button is the click on it: the same model
// call, run from the event loop, with the staff's greying and the drill's reset; what it reads is
// the model's, whatever the widget shows.
TEST(AccessibleWindow, ChoicesToggleThroughTheModelAsAClickDoes) {
    WindowRun run(true); // first run: treble staff, two ledger lines; Check1, Check4, Check5 ticked
    const auto accessible = [](auto* widget) {
        QAccessibleInterface* found = QAccessible::queryAccessibleInterface(widget);
        if (!found || !found->actionInterface()) throw std::runtime_error("no accessible choice");
        return found;
    };
    const auto toggle = [](QAccessibleInterface* choice) {
        choice->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCoreApplication::processEvents();
    };
    const window::Form1Controls& c = run.w().controls();
    QAccessibleInterface* shuffle = accessible(c.check[5]);
    QAccessibleInterface* syllable = accessible(c.check[2]);
    QAccessibleInterface* fingering = accessible(c.check[3]);
    EXPECT_EQ(shuffle->role(), QAccessible::CheckBox);
    EXPECT_EQ(shuffle->text(QAccessible::Name), QStringLiteral("シャッフルする"));
    EXPECT_EQ(shuffle->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::toggleAction()});
    EXPECT_TRUE(shuffle->state().checkable && shuffle->state().checked);

    QAccessibleInterface* next =
        childNamed(*QAccessible::queryAccessibleInterface(&run.w()), QStringLiteral("次の音符"));
    ASSERT_NE(next, nullptr);
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    ASSERT_EQ(run.t.app.state.currentQuestion, 1);

    shuffle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(run.form().ticked(5)) << "not inside the reader's request";
    QCoreApplication::processEvents();
    EXPECT_FALSE(run.form().ticked(5));
    EXPECT_FALSE(shuffle->state().checked);
    EXPECT_FALSE(c.check[5]->isChecked());
    EXPECT_EQ(run.t.app.state.currentQuestion, 0) << "the shuffle box resets the drill";

    toggle(syllable);
    EXPECT_TRUE(run.form().ticked(2));
    EXPECT_TRUE(syllable->state().checked);
    EXPECT_FALSE(isButtonAvailable(run.form(), LabelButton::showSyllable)) << "the syllable is fixed";

    // Off the trumpet the fingering box is greyed: no action, and a Toggle sent all the same does
    // nothing.
    EXPECT_TRUE(fingering->state().disabled);
    EXPECT_TRUE(fingering->actionInterface()->actionNames().isEmpty());
    toggle(fingering);
    EXPECT_FALSE(run.form().ticked(3));

    QAccessibleInterface* trumpet = accessible(c.option1[2]);
    QAccessibleInterface* flute = accessible(c.option1[4]);
    QAccessibleInterface* oneLine = accessible(c.option2[0]);
    EXPECT_EQ(trumpet->role(), QAccessible::RadioButton);
    toggle(trumpet);
    EXPECT_EQ(run.form().option1Selected(), 2);
    EXPECT_TRUE(trumpet->state().checked);
    EXPECT_FALSE(fingering->state().disabled) << "the trumpet frees the fingering box";
    toggle(fingering);
    EXPECT_TRUE(run.form().ticked(3));
    toggle(flute);
    EXPECT_EQ(run.form().option1Selected(), 4);
    EXPECT_EQ(run.form().option2Selected(), 3) << "the flute forces its range";
    EXPECT_TRUE(oneLine->state().disabled);
    toggle(oneLine);
    EXPECT_EQ(run.form().option2Selected(), 3) << "a greyed range takes no Toggle";

    // A widget changed behind the model's back does not change what the reader is told.
    c.check[1]->setChecked(false);
    EXPECT_TRUE(accessible(c.check[1])->state().checked);
    EXPECT_TRUE(run.form().ticked(1));
}

} // namespace
} // namespace lirabel::test
