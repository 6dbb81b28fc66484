// SPDX-License-Identifier: GPL-3.0-or-later
// The four looks of a label button and the lamps, as states and as the pixels drawn.
#include "WindowTestSupport.h"

#include "pictures/Pictures.h"
#include "window/qt/LampWidget.h"
#include "window/qt/LookColours.h"

#include <QLabel>

namespace lirabel::test {
namespace {

TEST(Form1Looks, EachLookGivesItsColourAndCaptionState) {
    WindowRun run(true);
    const QPalette& palette = run.w().palette();
    // Applied one after another to Show note: pressed and white leave the caption and hint as
    // the look before them left them.
    struct Step {
        Look look;
        QColor colour;
        bool captionsEnabled;
        bool available;
    };
    const Step steps[] = {
        {Look::available, window::windowBackground(palette), true, true},
        {Look::pressed, QColor(252, 63, 4), true, false},
        {Look::unavailable, window::buttonFace(palette), false, false},
        {Look::white, QColor(255, 255, 255), false, false},
        {Look::pressed, QColor(252, 63, 4), false, false},
        {Look::available, window::windowBackground(palette), true, true},
        {Look::white, QColor(255, 255, 255), true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.look));
        setButtonLook(run.form(), LabelButton::showNote, s.look);
        run.w().syncFromModel();
        const QLabel& frame = run.child<QLabel>("Label7(0)");
        EXPECT_EQ(frame.palette().color(frame.backgroundRole()), s.colour);
        EXPECT_EQ(run.child<QLabel>("Label7(1)").isEnabled(), s.captionsEnabled);
        EXPECT_EQ(run.child<QLabel>("Label7(2)").isEnabled(), s.captionsEnabled);
        EXPECT_EQ(isButtonAvailable(run.form(), LabelButton::showNote), s.available);
    }
}

TEST(Form1Looks, AvailableAndUnavailableDifferOnTheDefaultPalette) {
    WindowRun run(false);
    const QPalette& palette = run.w().palette();
    EXPECT_NE(window::lookColour(Look::available, palette), window::lookColour(Look::unavailable, palette));
    EXPECT_NE(window::lookColour(Look::pressed, palette), window::lookColour(Look::unavailable, palette));
}

TEST(Form1Looks, LampsShowIdleAndLitFills) {
    WindowRun run(true);
    auto& green = run.child<window::LampWidget>("Shape1(0)");
    auto& red = run.child<window::LampWidget>("Shape1(1)");
    EXPECT_EQ(green.fill(), QColor(192, 255, 192));
    EXPECT_EQ(red.fill(), QColor(255, 192, 192));
    setLamp(run.form(), Lamp::green, true);
    run.w().syncFromModel();
    EXPECT_EQ(green.fill(), QColor(0, 255, 0));
    setLamp(run.form(), Lamp::green, false);
    setLamp(run.form(), Lamp::red, true);
    run.w().syncFromModel();
    EXPECT_EQ(green.fill(), QColor(192, 255, 192));
    EXPECT_EQ(red.fill(), QColor(255, 0, 0));
}

// What the window puts on the screen, read back from a grab at device pixel ratio 1.
TEST(Form1Grab, DrawsLampsLooksAndPicturesInPlace) {
    WindowRun run(true);
    ASSERT_DOUBLE_EQ(run.w().devicePixelRatioF(), 1.0);
    setLamp(run.form(), Lamp::green, true);
    setButtonLook(run.form(), LabelButton::reset, Look::pressed);
    run.form().image3[1].picture = 301;
    run.form().image3[1].visible = true;
    run.w().syncFromModel();
    const QImage shot = run.w().grab().toImage().convertToFormat(QImage::Format_RGB32);

    EXPECT_EQ(shot.pixelColor(144 + 8, 317 + 8), QColor(0, 255, 0));             // lit green lamp
    EXPECT_EQ(shot.pixelColor(200 + 8, 317 + 8), QColor(255, 192, 192));         // idle red lamp
    EXPECT_EQ(shot.pixelColor(17, 345), QColor(252, 63, 4));                     // inside the pressed frame
    EXPECT_EQ(shot.pixelColor(106, 345), window::buttonFace(run.w().palette())); // Show note: unavailable

    // The empty staff at (128, 16), pixel for pixel where the picture is opaque, except where
    // the upper syllable slot lies above it and shows its own picture.
    const QImage staff = pictures::picture(101, 1.0).convertToFormat(QImage::Format_ARGB32);
    const QImage syllable = pictures::picture(301, 1.0).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(staff.size(), QSize(100, 290));
    const QRect slot(168, 64, syllable.width(), syllable.height());
    int compared = 0;
    for (int y = 0; y < staff.height(); ++y) {
        for (int x = 0; x < staff.width(); ++x) {
            const QPoint at(128 + x, 16 + y);
            if (slot.contains(at)) continue;
            const QColor want = staff.pixelColor(x, y);
            if (want.alpha() != 255) continue;
            ASSERT_EQ(shot.pixelColor(at), want) << "staff pixel " << x << "," << y;
            ++compared;
        }
    }
    EXPECT_GT(compared, 100 * 290 / 2);
    // A staff line: the picture's row 120 is the window's row 136, dark across the staff.
    EXPECT_LT(shot.pixelColor(178, 136).lightness(), 128);
    // The syllable slot lies above the staff.
    int syllableInk = 0;
    for (int y = 0; y < syllable.height(); ++y)
        for (int x = 0; x < syllable.width(); ++x)
            if (syllable.pixelColor(x, y).alpha() == 255) {
                EXPECT_EQ(shot.pixelColor(168 + x, 64 + y), syllable.pixelColor(x, y));
                ++syllableInk;
            }
    EXPECT_GT(syllableInk, 0);
}

} // namespace
} // namespace lirabel::test
