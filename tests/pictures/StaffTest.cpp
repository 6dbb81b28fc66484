// SPDX-License-Identifier: GPL-3.0-or-later
// The staff geometry at ratio 1: the five lines, ledger lines, stems and heads.

#include "Ink.h"
#include "pictures/Catalogue.h"
#include "pictures/Pictures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lirabel::pictures {
namespace {

using namespace test;

const std::vector<int> staffRows = lineRows({120, 140, 160, 180, 200});

int stepRow(int step) {
    return 200 - 10 * step;
}

std::vector<int> noteIds() {
    std::vector<int> ids;
    for (int id : catalogueIds())
        if (id > 200 && id < 300) ids.push_back(id);
    return ids;
}

TEST(PictureStaff, FiveLinesThreePixelsThickAcrossTheWholeWidth) {
    const QImage& staff = picture(101);
    for (int x = 0; x < staff.width(); ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(inkRows(staff, x), staffRows);
    }
}

TEST(PictureStaff, TheClefPicturesCarryTheSameLinesAcrossTheirWidth) {
    // Columns outside both clef boxes: 0 to 3 and 58, 59.
    for (int id : {102, 103})
        for (int x : {0, 1, 2, 3, 58, 59}) {
            SCOPED_TRACE(testing::Message() << id << " column " << x);
            EXPECT_EQ(inkRows(picture(id), x), staffRows);
        }
}

TEST(PictureStaff, EveryNotePictureCarriesTheLinesAtItsEdges) {
    for (int id : noteIds())
        for (int x : {0, 5, 75, 99}) {
            SCOPED_TRACE(testing::Message() << id << " column " << x);
            EXPECT_EQ(inkRows(picture(id), x), staffRows);
        }
}

struct LedgerCase {
    int id;
    int step;
    std::vector<int> ledgerCentres;
};

void PrintTo(const LedgerCase& c, std::ostream* os) {
    *os << c.id << " (step " << c.step << ")";
}

class PictureLedgerLines : public testing::TestWithParam<LedgerCase> {};

TEST_P(PictureLedgerLines, LieOnEveryLineStepBetweenStaffAndHeadInColumns30To72) {
    const LedgerCase& c = GetParam();
    const QImage& image = picture(c.id);
    std::vector<int> expected;
    for (int centre : c.ledgerCentres)
        for (int r = centre - 1; r <= centre + 1; ++r) expected.push_back(r);
    // Column 33 is clear of heads and accidentals: only lines there. Columns 29 and 73 are past the
    // ledger lines' ends.
    std::vector<int> withStaff = staffRows;
    withStaff.insert(withStaff.end(), expected.begin(), expected.end());
    std::sort(withStaff.begin(), withStaff.end());
    for (int x : {30, 33, 36, 66, 69, 72}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(inkRows(image, x), withStaff);
    }
    EXPECT_EQ(inkRows(image, 29), staffRows) << "column 29";
    EXPECT_EQ(inkRows(image, 73), staffRows) << "column 73";
}

INSTANTIATE_TEST_SUITE_P(Steps, PictureLedgerLines,
                         testing::Values(LedgerCase{208, -3, {220}}, LedgerCase{201, -7, {220, 240, 260}},
                                         LedgerCase{242, 11, {100}},
                                         LedgerCase{251, 19, {100, 80, 60, 40, 20}},
                                         LedgerCase{209, -2, {220}}, LedgerCase{239, 10, {100}},
                                         LedgerCase{215, 0, {}}, LedgerCase{233, 8, {}},
                                         LedgerCase{212, -1, {}}, LedgerCase{236, 9, {}}));

TEST(PictureStem, StepPlusThreeHasItsStemUpOnTheRightInColumns59To62) {
    const QImage& image = picture(222); // A4, head on row 170
    const int top = stepRow(3) - 71;    // row 99
    for (int x : {60, 61}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(ink(image, x, top - 1));
        for (int y = top; y <= stepRow(3) + 3; ++y) EXPECT_TRUE(ink(image, x, y)) << "row " << y;
    }
    // Grey edges in columns 59 and 62, nothing in 58 and 63 above the head.
    for (int y = top; y < stepRow(3) - 12; ++y) {
        EXPECT_FALSE(noteInk(image, 58, y)) << "row " << y;
        EXPECT_FALSE(noteInk(image, 63, y)) << "row " << y;
        EXPECT_LT(qGray(image.pixel(59, y)), 255) << "row " << y;
        EXPECT_LT(qGray(image.pixel(62, y)), 255) << "row " << y;
    }
    // No stem below the head on the left.
    EXPECT_FALSE(anyNoteInk(image, box(41, stepRow(3) + 12, 44, 289)));
}

TEST(PictureStem, StepPlusFourHasItsStemDownOnTheLeftInColumns41To44) {
    const QImage& image = picture(225); // B4, head on row 160
    const int bottom = stepRow(4) + 70; // row 230
    for (int x : {42, 43}) {
        SCOPED_TRACE(x);
        for (int y = stepRow(4) - 4; y <= bottom; ++y) EXPECT_TRUE(ink(image, x, y)) << "row " << y;
        EXPECT_FALSE(ink(image, x, bottom + 1));
    }
    for (int y = stepRow(4) + 12; y <= bottom; ++y) {
        EXPECT_FALSE(noteInk(image, 40, y)) << "row " << y;
        EXPECT_FALSE(noteInk(image, 45, y)) << "row " << y;
        EXPECT_LT(qGray(image.pixel(41, y)), 255) << "row " << y;
        EXPECT_LT(qGray(image.pixel(44, y)), 255) << "row " << y;
    }
    // No stem above the head on the right.
    EXPECT_FALSE(anyNoteInk(image, box(59, 0, 62, stepRow(4) - 12)));
}

TEST(PictureStem, IsSeventyFivePixelsLongOnEveryNote) {
    for (int id : noteIds()) {
        SCOPED_TRACE(id);
        const int step = noteGlyph(id)->step;
        const QImage& image = picture(id);
        const int x = step <= 3 ? 61 : 42;
        const int top = step <= 3 ? stepRow(step) - 71 : stepRow(step) - 4;
        const int bottom = step <= 3 ? stepRow(step) + 3 : stepRow(step) + 70;
        EXPECT_EQ(bottom - top + 1, 75);
        for (int y = top; y <= bottom; ++y) ASSERT_TRUE(ink(image, x, y)) << "row " << y;
        // Past the stem's ends, where no ledger line lies.
        if (step <= 3) {
            EXPECT_FALSE(noteInk(image, x, top - 1)) << "above the stem";
        } else if (step != 17 && step != 19) { // their stems end just above the ledger line of row 100
            EXPECT_FALSE(noteInk(image, x, bottom + 1)) << "below the stem";
        }
    }
}

// The rows of the staff lines and of the ledger lines of a step.
std::vector<int> lineRowsOfStep(int step) {
    std::vector<int> rows = staffRows;
    for (int s = -2; s >= step; s -= 2)
        for (int r = stepRow(s) - 1; r <= stepRow(s) + 1; ++r) rows.push_back(r);
    for (int s = 10; s <= step; s += 2)
        for (int r = stepRow(s) - 1; r <= stepRow(s) + 1; ++r) rows.push_back(r);
    return rows;
}

TEST(PictureHead, IsCentredOnItsStepsRowOnEveryNote) {
    // The head reaches from 9 rows above its step's row to 9 below. Lines hide the rows they cover,
    // so the head's top and bottom are read in the rows no line covers, in columns 45 to 57, clear
    // of both stems and of the accidentals.
    for (int id : noteIds()) {
        SCOPED_TRACE(id);
        const int step = noteGlyph(id)->step;
        const int row = stepRow(step);
        const std::vector<int> lines = lineRowsOfStep(step);
        const auto isLine = [&lines](int y) {
            return std::find(lines.begin(), lines.end(), y) != lines.end();
        };
        const auto headRow = [&](const QImage& image, int, int y) {
            return !isLine(y) && anyInk(image, box(45, y, 57, y));
        };
        const auto head = boundsIn(picture(id), box(0, row - 20, 0, row + 20), headRow);
        ASSERT_TRUE(head);
        int top = row - 9, bottom = row + 9;
        while (isLine(top)) ++top;
        while (isLine(bottom)) --bottom;
        EXPECT_EQ(head->top(), top);
        EXPECT_EQ(head->bottom(), bottom);
    }
}

TEST(PictureHead, SpansColumns39To62WithTheStemUpAnd41To64WithItDown) {
    // Heads in a space, between lines: rows 182 to 198 hold only the head of F4 (stem up) and rows
    // 142 to 158 only that of C5 (stem down), right of the accidentals.
    const auto up = boundsIn(picture(216), box(30, 182, 99, 198), ink);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->left(), 39);
    EXPECT_EQ(up->right(), 62);
    const auto down = boundsIn(picture(226), box(30, 142, 99, 158), ink);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->left(), 41);
    EXPECT_EQ(down->right(), 64);
}

TEST(PictureHead, IsAboutTwentyPixelsTall) {
    // G4 sits on the line of row 180, so the head's top and bottom lie in open rows.
    const auto head = boundsIn(picture(219), box(45, 150, 57, 210), noteInk);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->top(), 171);
    EXPECT_EQ(head->bottom(), 189);
}

int inkCount(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += ink(image, x, y) ? 1 : 0;
    return n;
}

TEST(PictureHead, IsTiltedUpToTheRight) {
    // The left end of F4's head (stem up, the stem on the right) reaches lower than it reaches up;
    // the right end of C5's (stem down, the stem on the left) reaches higher than down.
    const QImage& f4 = picture(216); // head on row 190, between the lines of rows 180 and 200
    EXPECT_GT(inkCount(f4, box(39, 191, 42, 198)), inkCount(f4, box(39, 182, 42, 189)));
    const QImage& c5 = picture(226); // head on row 150
    EXPECT_GT(inkCount(c5, box(61, 142, 64, 149)), inkCount(c5, box(61, 151, 64, 158)));
}

} // namespace
} // namespace lirabel::pictures
