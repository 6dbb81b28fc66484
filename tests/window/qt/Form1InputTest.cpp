// SPDX-License-Identifier: GPL-3.0-or-later
// Keys, mouse presses and clicks as the window routes them into the model, and the close path.
#include "WindowTestSupport.h"
#include "names/PictureIds.h"

#include "platform/qt/QtEventPlatform.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <array>
#include <string>

namespace lirabel::test {
namespace {

QPoint centreIn(WindowRun& run, const char* name) {
    QWidget& widget = run.child<QWidget>(name);
    return widget.mapTo(&run.w(), widget.rect().center());
}

// A point on a check box's or option button's indicator, where a click toggles it.
QPoint indicatorOf(WindowRun& run, const char* name) {
    QWidget& widget = run.child<QWidget>(name);
    return widget.mapTo(&run.w(), QPoint(6, widget.height() / 2));
}

void click(WindowRun& run, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(run.w().windowHandle(), button, {}, at);
}

TEST(Form1Keys, KeyPreviewDispatchesBeforeTheFocusedControl) {
    WindowRun run(true);
    run.tap(Qt::Key_Right);
    EXPECT_EQ(run.t.app.state.currentQuestion, 1);
    EXPECT_EQ(run.child<QLabel>("Label2").text(), QString::fromStdString(run.form().label2.text));
    EXPECT_TRUE(run.child<QLabel>("Label4(1)").isEnabled()); // Back became available

    // Focus on a staff button, which lets a letter key go on to its parents: still judged once.
    run.child<QRadioButton>("Option1(1)").setFocus();
    run.tap(Qt::Key_C);
    EXPECT_EQ(run.t.app.state.correctCount + run.t.app.state.wrongCount, 1);
    EXPECT_EQ(run.child<QLabel>("Label3(0)").text(), QString::number(run.t.app.state.correctCount));
    EXPECT_EQ(run.child<QLabel>("Label3(1)").text(), QString::number(run.t.app.state.wrongCount));
    // Nor does a staff button react to the arrow keys by changing the staff.
    run.tap(Qt::Key_Down);
    EXPECT_EQ(run.form().option1Selected(), 0);
}

TEST(Form1Keys, RepeatsReachTheDispatcherMarkedAndOnlyRealReleasesTheValves) {
    WindowRun run(true);
    run.key(QEvent::KeyPress, Qt::Key_Right);
    EXPECT_EQ(run.t.app.state.currentQuestion, 1);
    // A repeat handled while its key is up (the fake keyboard holds nothing) is known for one and
    // dropped; taken for a press it would step again.
    run.key(QEvent::KeyRelease, Qt::Key_Right, true);
    run.key(QEvent::KeyPress, Qt::Key_Right, true);
    run.key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(run.t.app.state.currentQuestion, 1);

    run.t.app.state.valve1Up = false;
    run.key(QEvent::KeyRelease, Qt::Key_1, true);
    EXPECT_FALSE(run.t.app.state.valve1Up);
    run.key(QEvent::KeyRelease, Qt::Key_1);
    EXPECT_TRUE(run.t.app.state.valve1Up);
}

TEST(Form1Keys, PicturesTwoIgnoresKeysItself) {
    WindowRun run(true);
    QWidget& picture2 = run.child<QWidget>("Picture2");
    ASSERT_EQ(run.w().focusWidget(), &picture2);
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space}) run.tap(key);
    EXPECT_EQ(run.form().option1Selected(), 0);
    EXPECT_EQ(run.form().option2Selected(), 1);
    EXPECT_EQ(run.w().focusWidget(), &picture2);
}

TEST(Form1Keys, KeyAndButtonStateIsTrackedForTheFallbackPoll) {
    platform::QtEventPlatform keyState;
    if (keyState.liveQueries()) GTEST_SKIP() << "the display answers key state itself";
    TestApp t;
    window::Form1 w(t.app, &keyState);
    w.show();
    auto send = [&](QEvent::Type type, int qtKey, bool repeat) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(w.windowHandle(), &event);
    };
    send(QEvent::KeyPress, Qt::Key_2, false);
    EXPECT_TRUE(keyState.keyIsDown(50));
    send(QEvent::KeyRelease, Qt::Key_2, true); // a repeat's release: the key is still held
    EXPECT_TRUE(keyState.keyIsDown(50));
    send(QEvent::KeyRelease, Qt::Key_2, false);
    EXPECT_FALSE(keyState.keyIsDown(50));

    QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, QPoint(100, 432));
    EXPECT_TRUE(keyState.keyIsDown(key::leftMouse));
    QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, QPoint(100, 432));
    EXPECT_FALSE(keyState.keyIsDown(key::leftMouse));
}

TEST(Form1Mouse, LabelButtonsTakeLeftPressesOnAnyOfTheirLabels) {
    WindowRun run(true);
    // The arrow label of Next.
    click(run, centreIn(run, "Label5(1)"));
    EXPECT_EQ(run.t.app.state.currentQuestion, 1);
    // Right and middle presses do nothing.
    click(run, centreIn(run, "Label5(0)"), Qt::RightButton);
    click(run, centreIn(run, "Label5(1)"), Qt::MiddleButton);
    EXPECT_EQ(run.t.app.state.currentQuestion, 1);
    // The rightmost column of Back's arrow label lies outside its frame; it still counts.
    click(run, QPoint(121, 176));
    EXPECT_EQ(run.t.app.state.currentQuestion, 0);

    // A greyed caption still lets its press reach the button, whose gate then refuses it.
    ASSERT_FALSE(run.child<QLabel>("Label6(1)").isEnabled());
    const int parks = run.form().parkFocusCount;
    click(run, centreIn(run, "Label6(1)"));
    EXPECT_EQ(run.form().parkFocusCount, parks); // not taken for the background

    // Show note, when available, through its key hint.
    click(run, centreIn(run, "Label5(0)"));
    ASSERT_EQ(run.t.app.state.currentQuestion, 1);
    run.form().setCheck(1, 0); // the staff now starts empty, so there is a note to show
    click(run, centreIn(run, "Label5(0)"));
    ASSERT_TRUE(isButtonAvailable(run.form(), LabelButton::showNote));
    click(run, centreIn(run, "Label7(2)"));
    EXPECT_NE(run.form().image1.picture, picture::staff);
}

TEST(Form1Mouse, BackgroundClickParksTheFocusAndOtherControlsDoNot) {
    WindowRun run(true);
    run.child<QCheckBox>("Check2").setFocus();
    const int parks = run.form().parkFocusCount;
    click(run, QPoint(100, 432)); // bare background
    EXPECT_EQ(run.form().parkFocusCount, parks + 1);
    EXPECT_EQ(run.w().focusWidget(), &run.child<QWidget>("Picture2"));
    click(run, centreIn(run, "Shape1(0)")); // a lamp is drawn on the background
    EXPECT_EQ(run.form().parkFocusCount, parks + 2);
    click(run, centreIn(run, "Image1"));
    click(run, centreIn(run, "Label2"));
    EXPECT_EQ(run.form().parkFocusCount, parks + 2);
}

TEST(Form1Mouse, ChoiceClicksRunTheirHandlingAndShowTheResult) {
    WindowRun run(true);
    const int parks = run.form().parkFocusCount;
    click(run, indicatorOf(run, "Check5"));
    EXPECT_FALSE(run.form().ticked(5));
    EXPECT_FALSE(run.child<QCheckBox>("Check5").isChecked());
    EXPECT_EQ(run.form().parkFocusCount, parks + 1);

    click(run, indicatorOf(run, "Option1(4)")); // flute: its own range, the others disabled
    EXPECT_EQ(run.form().option1Selected(), 4);
    EXPECT_TRUE(run.child<QRadioButton>("Option1(4)").isChecked());
    EXPECT_TRUE(run.child<QRadioButton>("Option2(3)").isChecked());
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(
            run.child<QRadioButton>(QStringLiteral("Option2(%1)").arg(r).toUtf8().constData()).isEnabled());
    EXPECT_EQ(run.w().focusWidget(), &run.child<QWidget>("Picture2"));

    click(run, indicatorOf(run, "Option1(2)")); // trumpet enables the fingering box
    EXPECT_TRUE(run.child<QCheckBox>("Check3").isEnabled());
    click(run, indicatorOf(run, "Option2(0)"));
    EXPECT_EQ(run.form().option2Selected(), 0);
}

// Clicking the choice that is already made changes nothing and runs no click handling; the focus
// must still end up parked, so the arrows, Space and the letters keep acting on the drill only.
class ReClick : public ::testing::TestWithParam<const char*> {};

TEST_P(ReClick, LeavesTheFocusParkedAndTheChoicesAlone) {
    WindowRun run(true);
    const char* name = GetParam();
    run.tap(Qt::Key_Right);
    const int staff = run.form().option1Selected(), range = run.form().option2Selected();
    click(run, indicatorOf(run, name));
    if (std::string(name).starts_with("Check")) click(run, indicatorOf(run, name)); // back as it was
    const int parks = run.form().parkFocusCount;
    click(run, indicatorOf(run, name));
    EXPECT_GT(run.form().parkFocusCount, parks);
    EXPECT_EQ(run.w().focusWidget(), &run.child<QWidget>("Picture2"));
    const std::array<bool, 6> ticks{false,
                                    run.form().ticked(1),
                                    run.form().ticked(2),
                                    run.form().ticked(3),
                                    run.form().ticked(4),
                                    run.form().ticked(5)};
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Space, Qt::Key_C})
        run.tap(key);
    EXPECT_EQ(run.form().option1Selected(), staff);
    EXPECT_EQ(run.form().option2Selected(), range);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(run.form().ticked(n), ticks[static_cast<std::size_t>(n)]) << n;
    EXPECT_EQ(run.w().focusWidget(), &run.child<QWidget>("Picture2"));
}

INSTANTIATE_TEST_SUITE_P(SelectedChoices, ReClick,
                         ::testing::Values("Option1(0)", "Option2(1)", "Check1", "Check4", "Check5"),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::erase_if(n, [](char c) { return c == '(' || c == ')'; });
                             return n;
                         });

TEST(Form1Close, UnloadRunsOnceAndNothingIsRoutedAfterIt) {
    WindowRun run(true);
    EXPECT_TRUE(run.w().close());
    EXPECT_TRUE(run.t.app.closed);
    EXPECT_FALSE(run.w().isVisible());
    ASSERT_EQ(run.t.midi.closed.size(), 1u);
    const auto writes = run.t.profile.writes.size();
    EXPECT_GT(writes, 0u);

    run.w().close();
    EXPECT_EQ(run.t.midi.closed.size(), 1u);
    EXPECT_EQ(run.t.profile.writes.size(), writes);

    run.tap(Qt::Key_Right);
    click(run, centreIn(run, "Label5(1)"));
    EXPECT_EQ(run.t.app.state.currentQuestion, 0);
}

TEST(Form1Close, ClosingWhileANoteIsHeldEndsTheCommand) {
    WindowRun run(true);
    // Right is held for five seconds; the window is closed 200 ms in, inside the command's wait.
    run.t.events.holdKey(key::right, 0, 5000);
    run.t.events.at(200, [&] { run.w().close(); });
    run.key(QEvent::KeyPress, Qt::Key_Right);
    EXPECT_TRUE(run.t.app.closed);
    EXPECT_LT(run.t.events.now(), 1000);
    EXPECT_EQ(run.t.midi.closed.size(), 1u);
    // Nothing reaches the output once it is closed.
    for (const MidiRecord& r : run.t.midi.sent) EXPECT_LE(r.at, 200);
}

} // namespace
} // namespace lirabel::test
