// SPDX-License-Identifier: GPL-3.0-or-later
// The right-click menu from the keyboard: the menu key and Shift+F10 open it at the staff, its
// choices act exactly as the clicks on the window's controls, and no key inside it picks an item
// by its letter.
#include "WindowTestSupport.h"

#include "platform/qt/QtEventPlatform.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QProxyStyle>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

namespace lirabel::test {
namespace {

// Sends a press and then a release to the window's QWindow, not to a widget, so both take the
// route of keys the platform delivers. sendEvent returns once the event is handled, so the caller
// can check the result at once. With `autoRepeat` both events carry the repeat mark.
void sendKey(WindowRun& run, int qtKey, Qt::KeyboardModifiers mods, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, QString(), autoRepeat);
    QCoreApplication::sendEvent(run.w().windowHandle(), &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, QString(), autoRepeat);
    QCoreApplication::sendEvent(run.w().windowHandle(), &release);
}

// Goes by visibility, not by existence: a closed menu can stay a child of the window until its
// deferred deletion runs. Null means no menu is showing.
QMenu* openMenu(window::Form1& w) {
    QMenu* found = nullptr;
    for (QMenu* m : w.findChildren<QMenu*>(QStringLiteral("listenMenu")))
        if (m->isVisible()) found = m;
    return found;
}

// Closing alone may leave a menu waiting for its deferred deletion, so those deletions are carried
// out here. Treat every QMenu or QAction pointer taken from such a menu as dead afterwards.
void closeMenus(window::Form1& w) {
    for (QMenu* m : w.findChildren<QMenu*>(QStringLiteral("listenMenu"))) m->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Searches depth first: an action's own name is tried before its submenu's, so the items inside
// the submenus are found from the top menu too. Null when no action bears the name.
QAction* findAction(QMenu& menu, const QString& name) {
    for (QAction* a : menu.actions()) {
        if (a->objectName() == name) return a;
        if (QMenu* sub = a->menu())
            if (QAction* inner = findAction(*sub, name)) return inner;
    }
    return nullptr;
}

// Everything a click on a choice can change, in the model and on the window.
struct Snapshot {
    int staff, range;
    // `enabled` holds the five check boxes first and the range buttons after them. `table` has one
    // entry more than there are questions, since index 0 is kept as well.
    std::vector<int> ticks, enabled, table, looks;
    int question, count, correct, parks, image1, image4, midiMessages;
    bool upperSyllable, lowerSyllable;
    std::string syllableCaption;
    bool focusParked;
    // The defaulted comparison takes in every member, so a field added here is compared without
    // more work, but snapshot() must fill it or it stays zero or empty and proves nothing.
    bool operator==(const Snapshot&) const = default;
};

// Reads mostly the model, but the check boxes' enabled state and the focus from the real widgets,
// so a choice that changes the model without reaching the window still shows as a difference.
Snapshot snapshot(WindowRun& run) {
    const Lirabel& app = run.t.app;
    const Form& f = app.form;
    Snapshot s{};
    s.staff = f.option1Selected();
    s.range = f.option2Selected();
    for (int n = 1; n <= 5; ++n) {
        s.ticks.push_back(f.checkValue(n));
        s.enabled.push_back(
            run.child<QCheckBox>(QStringLiteral("Check%1").arg(n).toUtf8().constData()).isEnabled());
    }
    for (const ToggleControl& t : f.option2) s.enabled.push_back(t.enabled);
    // Runs through questionCount itself: with 10 questions it stores 11 entries, and with none
    // just entry 0.
    for (int q = 0; q <= app.state.questionCount; ++q)
        s.table.push_back(app.state.table.notePicture[static_cast<std::size_t>(q)]);
    for (Look l : f.looks) s.looks.push_back(static_cast<int>(l));
    s.question = app.state.currentQuestion;
    s.count = app.state.questionCount;
    s.correct = app.state.correctCount;
    s.parks = f.parkFocusCount;
    s.image1 = f.image1.picture;
    s.image4 = f.image4.picture;
    // Only the number of messages is kept: one sound more or less is noticed, a different note in
    // the same number of messages is not.
    s.midiMessages = static_cast<int>(run.t.midi.sent.size());
    s.upperSyllable = f.image3[1].visible;
    s.lowerSyllable = f.image3[0].visible;
    s.syllableCaption = f.label8[1].text;
    s.focusParked = run.w().focusWidget() == &run.child<QWidget>("Picture2");
    return s;
}

TEST(KeyboardMenu, OpensOnTheMenuKeyAndShiftF10AtTheStaffAndNothingElse) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool opens;
    };
    for (const Case c :
         {Case{Qt::Key_Menu, Qt::NoModifier, true}, Case{Qt::Key_F10, Qt::ShiftModifier, true},
          Case{Qt::Key_F10, Qt::NoModifier, false}, Case{Qt::Key_Menu, Qt::ControlModifier, false},
          Case{Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier, false}}) {
        // A new window for each case, so a menu or a key left over from one cannot decide the
        // next. The tap shows a question first, which gives a leaked key something to change.
        WindowRun run(true);
        run.tap(Qt::Key_Right);
        const Snapshot before = snapshot(run);
        sendKey(run, c.key, c.mods);
        QMenu* menu = openMenu(run.w());
        EXPECT_EQ(menu != nullptr, c.opens) << c.key << " " << c.mods;
        if (menu) {
            // Both sides are in screen coordinates: a popup's pos() is global, so the picture's
            // corner is mapped to global before the two are compared.
            const QRect staff(run.child<QWidget>("Image1").mapToGlobal(QPoint(0, 0)), QSize(100, 290));
            EXPECT_TRUE(staff.contains(menu->pos())) << "opens at the staff";
            ASSERT_NE(menu->activeAction(), nullptr) << "the first item is selected, ready for the arrows";
            EXPECT_EQ(menu->activeAction(), menu->actions().constFirst());
            EXPECT_FALSE(menu->activeAction()->menu()->isVisible()) << "selected, its submenu still shut";
        }
        // The menu goes before the second snapshot, so a change made by closing it would be caught
        // as well.
        closeMenus(run.w());
        EXPECT_EQ(snapshot(run), before) << "the key itself changes nothing";
    }
}

TEST(KeyboardMenu, StaysShutWhileACommandRunsOrAfterTheClose) {
    WindowRun run(true);
    run.t.app.nesting = 1; // as inside the wait of a command
    sendKey(run, Qt::Key_Menu, Qt::NoModifier);
    EXPECT_EQ(openMenu(run.w()), nullptr);
    // Calling the opener directly must be refused too, so the rule cannot rest on the key handling
    // alone.
    EXPECT_EQ(run.w().openMenuFromKeyboard(), nullptr);
    run.t.app.nesting = 0;
    // nesting is back at 0 here, which leaves the repeat mark as the one thing that can keep the
    // menu shut.
    sendKey(run, Qt::Key_Menu, Qt::NoModifier, true); // a held key's repeat opens nothing either
    EXPECT_EQ(openMenu(run.w()), nullptr);
    run.w().close();
    sendKey(run, Qt::Key_Menu, Qt::NoModifier);
    EXPECT_EQ(openMenu(run.w()), nullptr);
}

TEST(KeyboardMenu, ItemsAreTickedAndGreyedAsTheControlsAre) {
    WindowRun run(true);
    for (int staff : {0, 2, 3, 4, 1}) {
        // The staff is set in the model alone, so syncFromModel() must run before the menu is
        // compared with the buttons and boxes; until then they may still show the previous staff.
        run.t.app.form.selectOption1(staff);
        run.w().syncFromModel();
        QMenu* menu = run.w().openMenuFromKeyboard();
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < 5; ++i) {
            const auto name = QStringLiteral("Option1(%1)").arg(i);
            const auto& button = run.child<QRadioButton>(name.toUtf8().constData());
            QAction* a = findAction(*menu, name);
            ASSERT_NE(a, nullptr) << staff << " " << i;
            EXPECT_EQ(a->isChecked(), button.isChecked());
            EXPECT_EQ(a->isEnabled(), button.isEnabled());
            EXPECT_EQ(a->text(), button.text());
        }
        for (int i = 0; i < 4; ++i) {
            const auto name = QStringLiteral("Option2(%1)").arg(i);
            const auto& button = run.child<QRadioButton>(name.toUtf8().constData());
            QAction* a = findAction(*menu, name);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->isChecked(), button.isChecked()) << staff << " " << i;
            EXPECT_EQ(a->isEnabled(), button.isEnabled()) << staff << " " << i;
        }
        for (int n = 1; n <= 5; ++n) {
            const auto name = QStringLiteral("Check%1").arg(n);
            const auto& box = run.child<QCheckBox>(name.toUtf8().constData());
            QAction* a = findAction(*menu, name);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->isChecked(), box.isChecked()) << staff << " " << n;
            EXPECT_EQ(a->isEnabled(), box.isEnabled()) << staff << " " << n;
            EXPECT_EQ(a->text(), box.text());
        }
        // Each staff is compared in a menu opened for it, so this one has to go before the next
        // round.
        closeMenus(run.w());
    }
}

// Two runs side by side: one clicks the controls, the other chooses the same items in the menu
// opened from the keyboard. After every step both show and hold the same.
TEST(KeyboardMenu, EachItemActsExactlyAsTheClickOnItsControl) {
    WindowRun clicked(true), chosen(true, 0); // the second without sound: Check4 greyed
    WindowRun chosenWithSound(true);
    // The order matters, as each step starts from what the earlier ones left. Check3 and Check2
    // come twice, to go both ways, and the last Option1(1) chooses a staff already chosen, since
    // no step after the first Option1(1) picks another.
    const std::vector<const char*> steps = {
        "Option1(2)", "Check3", "Check2",     "Option2(0)", "Check5", "Check3",    "Option1(4)",
        "Check1",     "Check4", "Option1(1)", "Option2(2)", "Check2", "Option1(1)"};
    // Both runs need a question showing before the steps. They must also draw the same questions,
    // because the snapshots compare the whole table.
    for (WindowRun* run : {&clicked, &chosenWithSound}) run->tap(Qt::Key_Right);
    for (const char* name : steps) {
        QWidget& widget = clicked.child<QWidget>(name);
        // The click goes to the window, so the point is mapped from the control to window
        // coordinates. It lies 6 pixels from the control's left edge at half its height: a control
        // 20 high is hit at (6, 10).
        QTest::mouseClick(clicked.w().windowHandle(), Qt::LeftButton, {},
                          widget.mapTo(&clicked.w(), QPoint(6, widget.height() / 2)));

        sendKey(chosenWithSound, Qt::Key_Menu, Qt::NoModifier);
        QMenu* menu = openMenu(chosenWithSound.w());
        ASSERT_NE(menu, nullptr) << name;
        QAction* action = findAction(*menu, QString::fromUtf8(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        // The menu is closed and deleted before the comparison, and `menu` and `action` must not
        // be used past this point. The next step opens a menu of its own.
        closeMenus(chosenWithSound.w());
        EXPECT_EQ(snapshot(chosenWithSound), snapshot(clicked)) << "after " << name;
    }
    // A greyed item does nothing, like its greyed box.
    chosen.tap(Qt::Key_Right);
    const Snapshot before = snapshot(chosen);
    QMenu* menu = chosen.w().openMenuFromKeyboard();
    QAction* sound = findAction(*menu, QStringLiteral("Check4"));
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isEnabled());
    sound->trigger();
    closeMenus(chosen.w());
    EXPECT_EQ(snapshot(chosen), before);
}

// A Wayland compositor leaves the keyboard with the window while its menu is open: every key of
// the menu is addressed to the window first, and Qt passes it on to the menu from there.
TEST(KeyboardMenu, KeysAddressedToTheWindowWhileItIsOpenAreTheMenusOwn) {
    WindowRun run(true);
    run.form().setCheck(1, 0); // the staff empty, so Up would show the note
    run.w().syncFromModel();
    run.tap(Qt::Key_Right);
    const Snapshot before = snapshot(run);
    QMenu* menu = run.w().openMenuFromKeyboard();
    ASSERT_NE(menu, nullptr);
    for (int key : {Qt::Key_C, Qt::Key_E, Qt::Key_1, Qt::Key_Up, Qt::Key_Down, Qt::Key_Menu}) {
        run.tap(key);
        // Compares the pointer, not just whether a menu is open: a menu closed and replaced by
        // another, as Key_Menu might do, would fail too.
        EXPECT_EQ(openMenu(run.w()), menu) << "the menu stays the one open after key " << key;
    }
    run.tap(Qt::Key_Escape);
    EXPECT_EQ(openMenu(run.w()), nullptr) << "Esc closes the menu";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(snapshot(run), before) << "no key of the menu reached the drill";

    run.tap(Qt::Key_Up); // the menu gone, the drill's keys are the drill's again
    // Shows that the equality above means something: the same Up that changed nothing inside the
    // menu does change the picture once the menu is gone.
    EXPECT_NE(run.form().image1.picture, before.image1);
}

TEST(KeyboardMenu, AKeyLetGoInsideTheMenuIsNotLeftDown) {
    platform::QtEventPlatform keyState;
    // The test feeds key events by hand and expects the platform to keep the state from them;
    // where the state is asked of the display, these made-up events would not count.
    if (keyState.liveQueries()) GTEST_SKIP() << "the display answers key state itself";
    TestApp t;
    t.load();
    // Declared after `keyState` and `t`, so it is destroyed before them; it is handed both by
    // reference or pointer.
    window::Form1 w(t.app, &keyState);
    w.show();
    auto send = [&](QEvent::Type type, int qtKey) {
        // Press and release are sent apart, unlike in sendKey(), so that the menu can open or
        // close between the two halves of one keystroke.
        QKeyEvent event(type, qtKey, Qt::NoModifier, QString());
        QCoreApplication::sendEvent(w.windowHandle(), &event);
    };
    send(QEvent::KeyPress, Qt::Key_Space); // before the first note: plays nothing, but is held
    ASSERT_TRUE(keyState.keyIsDown(key::space));
    QMenu* menu = w.openMenuFromKeyboard();
    ASSERT_NE(menu, nullptr);
    // Held before the menu opened and let go inside it: if the menu swallowed this release, Space
    // would count as held from then on.
    send(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(keyState.keyIsDown(key::space));
    send(QEvent::KeyPress, Qt::Key_D); // pressed in the menu: held, though the drill never hears it
    EXPECT_TRUE(keyState.keyIsDown(key::letterD));
    send(QEvent::KeyPress, Qt::Key_Escape);
    send(QEvent::KeyRelease, Qt::Key_Escape);
    ASSERT_EQ(openMenu(w), nullptr);
    send(QEvent::KeyRelease, Qt::Key_D); // let go after the menu closed
    EXPECT_FALSE(keyState.keyIsDown(key::letterD));
    // Neither count may move: D was pressed while the menu was open, so it must not be judged as
    // an answer.
    EXPECT_EQ(t.app.state.wrongCount + t.app.state.correctCount, 0);
}

// A style that picks menu items by typed text, as some desktops' styles do.
class TypeAheadStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Only this hint is forced on; the others go to the base style, so the menu otherwise
        // behaves as usual.
        if (hint == SH_Menu_KeyboardSearch) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

TEST(KeyboardMenu, LettersAndDigitsPickNothingAndTheArrowsAndEnterWork) {
    WindowRun run(true);
    run.tap(Qt::Key_Right);
    QMenu* menu = run.w().openMenuFromKeyboard();
    ASSERT_NE(menu, nullptr);
    TypeAheadStyle style;
    menu->setStyle(&style);
    QAction* first = menu->activeAction();
    for (const char* typed : {"M", "A", "4", "1"}) {
        QTest::keyClicks(menu, QString::fromLatin1(typed));
        EXPECT_EQ(menu->activeAction(), first) << typed;
    }
    // With a modifier held, a letter must pick nothing and Enter must not set off the selected
    // item.
    QTest::keyClick(menu, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(menu, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(menu->activeAction(), first);
    EXPECT_TRUE(menu->isVisible());

    const bool noteFixed = run.form().ticked(1);
    const int question = run.t.app.state.currentQuestion;
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down); // over the separator, to the first check box
    EXPECT_EQ(menu->activeAction()->objectName(), QStringLiteral("Check1"));
    // Enter must act on the box reached by the arrows: its tick turns over, and the question stays
    // the same.
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(run.form().ticked(1), !noteFixed);
    EXPECT_EQ(run.t.app.state.currentQuestion, question);
    // setStyle() does not take ownership, and `style` is destroyed before `run` and its window, so
    // the menu must let go of it first.
    menu->setStyle(nullptr);
    closeMenus(run.w());
}

TEST(KeyboardMenu, HomeAndPageUpGoToTheFirstItemEndAndPageDownToTheLast) {
    WindowRun run(true);
    QMenu* menu = run.w().openMenuFromKeyboard();
    ASSERT_NE(menu, nullptr);
    QAction* first = menu->activeAction();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->menu(), nullptr) << "the staff's submenu leads";
    QAction* last = menu->actions().last();
    struct Case {
        int key;
        QAction* lands;
    };
    // The order makes the first four keys real moves, each starting from the opposite end. The
    // closing Home starts on the first item and must stay there.
    for (const Case c : {Case{Qt::Key_End, last}, Case{Qt::Key_Home, first}, Case{Qt::Key_PageDown, last},
                         Case{Qt::Key_PageUp, first}, Case{Qt::Key_Home, first}}) {
        QTest::keyClick(menu, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(menu->activeAction(), c.lands) << c.key;
        EXPECT_FALSE(first->menu()->isVisible()) << "landing on the staff does not open its submenu";
    }
    // The selection is on the first item here, so a Ctrl+End wrongly taken for End would show as a
    // jump to the last.
    QTest::keyClick(menu, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(menu->activeAction(), first) << "only the plain key moves";

    // Inside the staff's submenu they move among its staffs, and End leaves the choice unmade.
    QTest::keyClick(menu, Qt::Key_Right);
    QMenu* staffs = first->menu();
    ASSERT_TRUE(staffs->isVisible());
    // Sent to the submenu itself, since it is the one whose selection is to move.
    QTest::keyClick(staffs, Qt::Key_End);
    EXPECT_EQ(staffs->activeAction()->objectName(), QStringLiteral("Option1(4)"));
    QTest::keyClick(staffs, Qt::Key_PageUp);
    EXPECT_EQ(staffs->activeAction()->objectName(), QStringLiteral("Option1(0)"));
    // End has passed over Option1(4) by now, yet the model still holds staff 0: moving the
    // selection chooses nothing until Enter.
    EXPECT_EQ(run.form().option1Selected(), 0);
    QTest::keyClick(staffs, Qt::Key_End);
    QTest::keyClick(staffs, Qt::Key_Return);
    EXPECT_EQ(run.form().option1Selected(), 4) << "Enter chooses the item End went to";
    closeMenus(run.w());
}

} // namespace
} // namespace lirabel::test
