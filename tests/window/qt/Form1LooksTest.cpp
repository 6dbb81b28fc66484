// SPDX-License-Identifier: GPL-3.0-or-later
// The four looks of a label button and the lamps, as states and as the pixels drawn.
#include "WindowTestSupport.h"

#include "pictures/Pictures.h"
#include "window/qt/LampWidget.h"
#include "window/qt/LookColours.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTransform>

#include <cmath>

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

// The blank columns between the first two runs of ink after a radio button's indicator, on a grab
// at device pixel ratio 1: for "B♭トランペット", the gap between the B and the sign.
int firstGap(QWidget& control) {
    const QImage shot = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto ink = [&shot](int x) {
        for (int y = 0; y < shot.height(); ++y)
            if (QColor(shot.pixel(x, y)).lightness() < 160) return true;
        return false;
    };
    int x = 16; // past the round indicator and its margin
    while (x < shot.width() && !ink(x)) ++x;
    while (x < shot.width() && ink(x)) ++x;
    int gap = 0;
    while (x < shot.width() && !ink(x)) ++x, ++gap;
    return gap;
}

TEST(Form1Looks, TheFlatSignSitsAgainstItsLetterAndNoOtherCaptionChanges) {
    WindowRun run(true);
    auto& trumpet = run.child<QRadioButton>("Option1(2)");
    auto& piano = run.child<QRadioButton>("Option1(0)");
    // The same buttons as the application's style alone draws them, in the same place.
    const auto plainCopy = [](QRadioButton& of) {
        auto* copy = new QRadioButton(of.text(), of.parentWidget());
        copy->setGeometry(of.geometry());
        copy->setAutoExclusive(false);
        copy->setChecked(of.isChecked());
        return copy;
    };
    QRadioButton* plainTrumpet = plainCopy(trumpet);
    QRadioButton* plainPiano = plainCopy(piano);
    // A full-width sign leaves a gap after the B as wide as a letter (five columns at 9 points).
    EXPECT_LE(firstGap(trumpet), 2);
    EXPECT_GE(firstGap(*plainTrumpet), 4) << "the fixture no longer shows the wide sign";
    // A caption without the sign is drawn exactly as the plain button draws it.
    EXPECT_TRUE(piano.grab().toImage() == plainPiano->grab().toImage());
}

// The blank columns between the first two runs of ink of a menu item's row: for "B♭トランペット"
// (not the chosen staff, so no mark before it), the gap between the B and the sign.
int firstGapOfItem(QMenu& menu, QAction& action) {
    const QImage shot =
        menu.grab(menu.actionGeometry(&action)).toImage().convertToFormat(QImage::Format_RGB32);
    const auto ink = [&shot](int x) {
        for (int y = 0; y < shot.height(); ++y)
            if (QColor(shot.pixel(x, y)).lightness() < 160) return true;
        return false;
    };
    int x = 0;
    while (x < shot.width() && ink(x)) ++x; // the menu's frame, where the item's row meets it
    while (x < shot.width() && !ink(x)) ++x;
    while (x < shot.width() && ink(x)) ++x;
    int gap = 0;
    while (x < shot.width() && !ink(x)) ++x, ++gap;
    return gap;
}

TEST(Form1Looks, TheMenusStaffItemSetsItsFlatSignAgainstItsLetterToo) {
    WindowRun run(true); // the treble staff chosen
    QMenu* menu = run.w().openMenuFromKeyboard();
    ASSERT_NE(menu, nullptr);
    auto* staffs = menu->findChild<QMenu*>(QStringLiteral("Option1Menu"));
    ASSERT_NE(staffs, nullptr);
    staffs->popup(QPoint(0, 0));
    // The same items as the application's style alone draws them.
    QMenu plain;
    auto* group = new QActionGroup(&plain);
    for (QAction* a : staffs->actions()) {
        QAction* copy = plain.addAction(a->text());
        copy->setCheckable(true);
        copy->setChecked(a->isChecked());
        copy->setActionGroup(group);
    }
    plain.popup(QPoint(0, 0));
    staffs->setActiveAction(nullptr);
    ASSERT_EQ(staffs->actions().size(), plain.actions().size());
    ASSERT_EQ(staffs->actions()[2]->text(), QStringLiteral("B♭トランペット"));
    EXPECT_LE(firstGapOfItem(*staffs, *staffs->actions()[2]), 2);
    EXPECT_GE(firstGapOfItem(plain, *plain.actions()[2]), 4) << "the fixture no longer shows the wide sign";
    for (int i : {0, 1, 3, 4}) {
        const QImage styled = staffs->grab(staffs->actionGeometry(staffs->actions()[i])).toImage();
        const QImage alone = plain.grab(plain.actionGeometry(plain.actions()[i])).toImage();
        EXPECT_TRUE(styled == alone) << "item " << i << " is drawn as the style alone draws it";
    }
    plain.close();
    menu->close();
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
    EXPECT_EQ(shot.pixelColor(144, 317 + 8), QColor(0, 128, 0));                 // green ring, left
    EXPECT_EQ(shot.pixelColor(200 + 8, 317 + 16), QColor(128, 0, 0));            // red ring, bottom
    EXPECT_EQ(shot.pixelColor(17, 345), QColor(252, 63, 4));                     // inside the pressed frame
    EXPECT_EQ(shot.pixelColor(106, 345), window::buttonFace(run.w().palette())); // Show note: unavailable

    // The empty staff at (128, 16) and the clef at (16, 16), pixel for pixel where the picture is
    // opaque, except where the upper syllable slot lies above the staff, and except the outermost
    // ring, which the single-line border covers; just outside it is the window's background.
    const QImage syllable = pictures::picture(301, 1.0).convertToFormat(QImage::Format_ARGB32);
    const QRect slot(168, 64, syllable.width(), syllable.height());
    const QColor ink = run.child<QLabel>("Image1").palette().color(QPalette::WindowText);
    const QColor face = window::buttonFace(run.w().palette());
    struct Shown {
        const char* name;
        int picture;
        QRect place;
    };
    for (const Shown& s : {Shown{"Image1", 101, {128, 16, 100, 290}},
                           Shown{"Image2", run.form().image2.picture, {16, 16, 60, 290}}}) {
        SCOPED_TRACE(s.name);
        const QImage picture = pictures::picture(s.picture, 1.0).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), s.place.size());
        int compared = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QPoint at = s.place.topLeft() + QPoint(x, y);
                const bool ring = x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1;
                if (ring) {
                    ASSERT_EQ(shot.pixelColor(at), ink) << "border pixel " << x << "," << y;
                    continue;
                }
                if (slot.contains(at)) continue;
                const QColor want = picture.pixelColor(x, y);
                if (want.alpha() != 255) continue;
                ASSERT_EQ(shot.pixelColor(at), want) << "picture pixel " << x << "," << y;
                ++compared;
            }
        }
        EXPECT_GT(compared, picture.width() * picture.height() / 2);
        for (int y = s.place.top(); y <= s.place.bottom(); ++y) {
            ASSERT_EQ(shot.pixelColor(s.place.left() - 1, y), face) << "left of the border, row " << y;
            ASSERT_EQ(shot.pixelColor(s.place.right() + 1, y), face) << "right of the border, row " << y;
        }
        EXPECT_EQ(shot.pixelColor(s.place.left() + 5, s.place.top() - 1), face);
        EXPECT_EQ(shot.pixelColor(s.place.left() + 5, s.place.bottom() + 1), face);
    }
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

// The lamp's ring at every device pixel ratio: exactly the border colour, one logical pixel
// wide with no blend towards the fill, round, and smoothed only outside.
TEST(LampImage, RingIsCrispInItsOwnColourAndRoundAtEveryRatio) {
    for (const Lamp lamp : {Lamp::green, Lamp::red}) {
        const window::LampColours colours = window::lampColours(lamp);
        for (const bool lit : {false, true}) {
            const QColor fill = lit ? colours.lit : colours.idle;
            for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
                SCOPED_TRACE(QStringLiteral("lamp %1 lit %2 ratio %3")
                                 .arg(static_cast<int>(lamp))
                                 .arg(lit)
                                 .arg(ratio)
                                 .toStdString());
                const QImage image = window::lampImage(colours.border, fill, 17, ratio);
                const int n = int(std::lround(17 * ratio));
                ASSERT_EQ(image.size(), QSize(n, n));
                EXPECT_EQ(image.devicePixelRatio(), ratio);
                const int ring = std::max(1, int(std::lround(ratio)));
                const auto at = [&](int x, int y) { return image.pixelColor(x, y); };

                EXPECT_EQ(at(n / 2, n / 2), fill);
                for (const QPoint corner :
                     {QPoint(0, 0), QPoint(n - 1, 0), QPoint(0, n - 1), QPoint(n - 1, n - 1)})
                    EXPECT_EQ(at(corner.x(), corner.y()).alpha(), 0);
                // Round: the same under mirroring and under swapping the axes.
                EXPECT_EQ(image, image.mirrored(true, false));
                EXPECT_EQ(image, image.mirrored(false, true));
                EXPECT_EQ(image, image.transformed(QTransform(0, 1, 1, 0, 0, 0)));

                // Along the middle row the ring is exactly `ring` border pixels, fill inside them.
                int borderRun = 0;
                for (int x = 0; x < n / 2 && at(x, n / 2) != fill; ++x)
                    if (at(x, n / 2) == colours.border) ++borderRun;
                EXPECT_EQ(borderRun, ring);

                // From the centre outwards in 32 directions: fill, then at least one pixel of the
                // border colour itself and nothing in between, then only the fading edge.
                for (int k = 0; k < 32; ++k) {
                    const double angle = k * 2 * M_PI / 32;
                    enum { inFill, inRing, outside } part = inFill;
                    for (double d = 0; d < n / 2.0; d += 0.25) {
                        const int x = int(std::floor(n / 2.0 + d * std::cos(angle)));
                        const int y = int(std::floor(n / 2.0 + d * std::sin(angle)));
                        if (x < 0 || y < 0 || x >= n || y >= n) break;
                        const QColor c = at(x, y);
                        if (part == inFill && c != fill) {
                            ASSERT_EQ(c, colours.border) << "direction " << k << ": blended inner edge";
                            part = inRing;
                        } else if (part == inRing && c != colours.border) {
                            part = outside;
                        }
                        if (part == outside && c.alpha() > 0) {
                            // Partly transparent border colour (to the rounding of premultiplying).
                            ASSERT_LT(c.alpha(), 255) << "direction " << k;
                            const int off = std::abs(c.red() - colours.border.red()) +
                                            std::abs(c.green() - colours.border.green()) +
                                            std::abs(c.blue() - colours.border.blue());
                            ASSERT_LE(off, 3 * 255 / c.alpha()) << "direction " << k << ": the edge's colour";
                        }
                    }
                    EXPECT_NE(part, inFill) << "direction " << k << ": no ring";
                }
            }
        }
    }
}

} // namespace
} // namespace lirabel::test
