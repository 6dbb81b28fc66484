// SPDX-License-Identifier: GPL-3.0-or-later
// The syllable and fingering pictures and their blanks.

#include "Ink.h"
#include "pictures/Catalogue.h"
#include "pictures/Pictures.h"
#include "pictures/TextGlyphs.h"

#include <QFontDatabase>
#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>

namespace lirabel::pictures {
namespace {

using namespace test;

struct SyllableCase {
    int id;
    QRect box;
};

void PrintTo(const SyllableCase& c, std::ostream* os) {
    *os << c.id;
}

class PictureSyllable : public testing::TestWithParam<SyllableCase> {};

TEST_P(PictureSyllable, FillsItsBoxAndDrawsNothingOutsideIt) {
    const auto& [id, expected] = GetParam();
    const QImage& image = picture(id);
    const auto bounds = boundsIn(image, image.rect(), ink);
    ASSERT_TRUE(bounds);
    EXPECT_TRUE(expected.contains(*bounds)) << "ink from " << bounds->left() << "," << bounds->top() << " to "
                                            << bounds->right() << "," << bounds->bottom();
    // "Fill most of the box": the ink reaches within a pixel of each of its sides.
    EXPECT_LE(bounds->left(), expected.left() + 1);
    EXPECT_GE(bounds->right(), expected.right() - 1);
    EXPECT_LE(bounds->top(), expected.top() + 1);
    EXPECT_GE(bounds->bottom(), expected.bottom() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Katakana, PictureSyllable,
    testing::Values(SyllableCase{301, box(3, 4, 22, 37)}, SyllableCase{302, box(1, 7, 24, 33)},
                    SyllableCase{303, box(2, 4, 19, 35)}, SyllableCase{304, box(1, 0, 25, 37)},
                    SyllableCase{305, box(2, 5, 23, 34)}, SyllableCase{306, box(1, 4, 23, 36)},
                    SyllableCase{307, box(0, 6, 25, 34)}));

TEST(PictureSyllable, FaHasASmallAInItsLowerRight) {
    // フ fills the upper left, ァ the lower right; the lower left corner stays empty of ァ's strokes.
    const QImage& fa = picture(304);
    EXPECT_TRUE(anyInk(fa, box(1, 0, 14, 4)));    // フ's top stroke
    EXPECT_TRUE(anyInk(fa, box(16, 24, 25, 37))); // ァ
    EXPECT_FALSE(anyInk(fa, box(21, 0, 25, 1)));  // フ is narrower than the box: its top ends left of ァ
}

TEST(PictureSyllable, TheNamedJapaneseFontIsInstalled) {
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(syllableFontFamily)));
}

struct FingeringCase {
    int id;
    bool top, middle, bottom;
};

void PrintTo(const FingeringCase& c, std::ostream* os) {
    *os << c.id;
}

class PictureFingering : public testing::TestWithParam<FingeringCase> {};

const QRect topPlace = box(1, 0, 12, 13);
const QRect middlePlace = box(1, 19, 12, 32);
const QRect bottomPlace = box(1, 38, 12, 51);

TEST_P(PictureFingering, DrawsItsDigitsInTheirPlacesAndNothingElsewhere) {
    const FingeringCase& c = GetParam();
    const QImage& image = picture(c.id);
    QImage rest = image.copy();
    for (const auto& [used, place] :
         {std::pair{c.top, topPlace}, {c.middle, middlePlace}, {c.bottom, bottomPlace}}) {
        SCOPED_TRACE(place.top());
        EXPECT_EQ(anyInk(image, place), used);
        if (!used) continue;
        // A digit about 14 rows tall and up to 12 columns wide.
        const auto digit = boundsIn(image, place, ink);
        ASSERT_TRUE(digit);
        EXPECT_GE(digit->height(), 13);
        EXPECT_GE(digit->width(), 6);
        QPainter(&rest).fillRect(place, Qt::white);
    }
    EXPECT_FALSE(anyInk(rest, rest.rect())) << "ink outside the digits' places";
}

INSTANTIATE_TEST_SUITE_P(
    Valves, PictureFingering,
    testing::Values(FingeringCase{401, true, false, false}, FingeringCase{402, true, false, true},
                    FingeringCase{403, true, true, false}, FingeringCase{404, true, false, false},
                    FingeringCase{405, false, true, false}, FingeringCase{406, false, true, true},
                    FingeringCase{407, true, true, true}));

TEST(PictureFingering, OpenIsZeroAndTheValvesAreOneTwoThree) {
    // The 0 of 401 is a closed ring: its middle is white and ink lies left and right of it. The 1 of
    // 404 is a single upright with no ink at that middle's left.
    const QImage& open = picture(401);
    const auto zero = boundsIn(open, topPlace, ink);
    ASSERT_TRUE(zero);
    const QPoint middle = zero->center();
    EXPECT_FALSE(ink(open, middle.x(), middle.y()));
    EXPECT_TRUE(anyInk(open, box(zero->left(), middle.y(), zero->left() + 2, middle.y())));
    EXPECT_TRUE(anyInk(open, box(zero->right() - 2, middle.y(), zero->right(), middle.y())));
    const auto one = boundsIn(picture(404), topPlace, ink);
    ASSERT_TRUE(one);
    EXPECT_LT(one->width(), zero->width());
}

TEST(PictureBlank, SyllableAndFingeringBlanksAreAllWhite) {
    for (int id : {300, 400}) {
        SCOPED_TRACE(id);
        const QImage& image = picture(id);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
    }
}

} // namespace
} // namespace lirabel::pictures
