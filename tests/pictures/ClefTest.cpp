// SPDX-License-Identifier: GPL-3.0-or-later
// The clefs on their 60 x 290 staffs: the music font's glyphs in their boxes, and the
// hand-made outlines that stand in when the font is missing.

#include "Ink.h"
#include "pictures/ClefOutlines.h"
#include "pictures/Pictures.h"

#include <gtest/gtest.h>

namespace lirabel::pictures {
namespace {

using namespace test;

// What the clef adds to the staff lines (the staff of 101 is wider, with the same rows).
bool clefInk(const QImage& image, int x, int y) {
    return ink(image, x, y) && !ink(picture(101), x, y);
}

TEST(PictureClef, TheMusicFontWithBothClefsIsInstalled) {
    EXPECT_TRUE(musicFontAvailable());
}

TEST(PictureClef, TheTrebleClefFillsColumns8To49AndRows99To227) {
    const auto clef = boundsIn(picture(102), picture(102).rect(), clefInk);
    ASSERT_TRUE(clef);
    EXPECT_EQ(*clef, box(8, 99, 49, 227));
}

TEST(PictureClef, TheTrebleClefsSpiralIsCentredOnTheLineOfRow180) {
    // Along the line of G4, the spiral's curve crosses left and right of its centre; well above and
    // below that line the spiral is closed by the curve on both sides too. The line must pass
    // through the spiral's hollow: a white gap inside the clef on the rows just above and below it.
    const QImage& clef = picture(102);
    for (int y : {176, 184}) {
        SCOPED_TRACE(y);
        std::vector<int> inkColumns;
        for (int x = 8; x <= 49; ++x)
            if (ink(clef, x, y)) inkColumns.push_back(x);
        ASSERT_FALSE(inkColumns.empty());
        // Some white inside the clef's span on this row: the hollow of the spiral.
        EXPECT_LT(int(inkColumns.size()), inkColumns.back() - inkColumns.front() + 1);
    }
}

TEST(PictureClef, TheBassClefFillsItsBoxWithTheDotsRightOfTheCurve) {
    const QImage& image = picture(103);
    const auto clef = boundsIn(image, image.rect(), clefInk);
    ASSERT_TRUE(clef);
    EXPECT_EQ(clef->left(), 4);
    EXPECT_EQ(clef->top(), 122);
    EXPECT_EQ(clef->bottom(), 183);
    EXPECT_EQ(clef->right(), 57);
    const auto upperDot = boundsIn(image, box(48, 110, 59, 138), clefInk);
    const auto lowerDot = boundsIn(image, box(48, 142, 59, 170), clefInk);
    ASSERT_TRUE(upperDot && lowerDot);
    EXPECT_EQ(*upperDot, box(49, 125, 57, 132));
    EXPECT_EQ(*lowerDot, box(49, 144, 57, 152));
    // The curve ends left of the dots.
    EXPECT_FALSE(anyIn(image, box(48, 153, 59, 200), clefInk));
}

TEST(PictureClef, TheBassClefsHeadSitsOnTheLineOfRow140) {
    // Down a column through the filled head, the ink around the line is the head, centred on it,
    // with white above it (under the curve's arc) and below it.
    const QImage& image = picture(103);
    for (int x : {16, 19, 22}) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(ink(image, x, 140));
        int top = 140, bottom = 140;
        while (ink(image, x, top - 1)) --top;
        while (ink(image, x, bottom + 1)) ++bottom;
        EXPECT_GE(bottom - top + 1, 9) << "rows " << top << " to " << bottom;
        EXPECT_LE(std::abs(top + bottom - 2 * 140), 4) << "rows " << top << " to " << bottom;
    }
}

TEST(PictureClef, HandMadeOutlinesFillTheSameBoxes) {
    const QRectF treble = trebleClefPath(ClefSource::HandDrawn).boundingRect();
    EXPECT_NEAR(treble.left(), 8, 1e-6);
    EXPECT_NEAR(treble.right(), 50, 1e-6);
    EXPECT_NEAR(treble.top(), 99, 1e-6);
    EXPECT_NEAR(treble.bottom(), 228, 1e-6);
    const QRectF bass = bassClefPath(ClefSource::HandDrawn).boundingRect();
    EXPECT_NEAR(bass.left(), 4, 1e-6);
    EXPECT_NEAR(bass.right(), 58, 1e-6);
    EXPECT_NEAR(bass.top(), 122, 1e-6);
    EXPECT_NEAR(bass.bottom(), 184, 1e-6);
}

TEST(PictureClef, FontAndHandMadeOutlinesDiffer) {
    // So the pictures above really show the font's glyphs.
    EXPECT_NE(trebleClefPath(ClefSource::MusicFont), trebleClefPath(ClefSource::HandDrawn));
    EXPECT_NE(bassClefPath(ClefSource::MusicFont), bassClefPath(ClefSource::HandDrawn));
}

} // namespace
} // namespace lirabel::pictures
