// SPDX-License-Identifier: GPL-3.0-or-later
// Sharps and flats, left of the head and placed by its row.

#include "Ink.h"
#include "pictures/Catalogue.h"
#include "pictures/Pictures.h"

#include <gtest/gtest.h>

namespace lirabel::pictures {
namespace {

using namespace test;

int stepRow(int step) {
    return 200 - 10 * step;
}

// What the note adds left of the ledger lines (columns 0 to 29): the accidental only. Inside the
// staff, where no ledger line lies, columns up to 38 (left of the head) are searched too.
int searchRight(int step) {
    return step >= -1 && step <= 9 ? 38 : 29;
}

std::optional<QRect> accidentalBounds(int id) {
    return boundsIn(picture(id), box(0, 0, 29, 289), noteInk);
}

TEST(PictureAccidental, TheSharpOnStepMinusFourReachesRow265) {
    const auto sharp = accidentalBounds(206);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->bottom(), 265); // past the second ledger line below, row 240
    EXPECT_EQ(sharp->top(), 214);
}

TEST(PictureAccidental, TheFlatOnStepPlusElevenReachesRow57) {
    const auto flat = accidentalBounds(241);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->top(), 57);
    EXPECT_EQ(flat->bottom(), 103);
}

TEST(PictureAccidental, EverySharpFillsColumns12To29From26RowsAboveItsHeadTo25Below) {
    for (int id : catalogueIds()) {
        const auto note = noteSpec(id);
        if (!note || note->accidental != Accidental::Sharp) continue;
        SCOPED_TRACE(id);
        const int row = stepRow(note->step);
        const auto sharp = boundsIn(picture(id), box(0, 0, searchRight(note->step), 289), noteInk);
        ASSERT_TRUE(sharp);
        EXPECT_EQ(sharp->left(), 12);
        EXPECT_EQ(sharp->right(), 29);
        // Staff lines may cover the sharp's first or last row.
        EXPECT_GE(sharp->top(), row - 26);
        EXPECT_LE(sharp->top(), row - 26 + 3);
        EXPECT_LE(sharp->bottom(), row + 25);
        EXPECT_GE(sharp->bottom(), row + 25 - 3);
    }
}

TEST(PictureAccidental, EveryFlatFillsColumns10To28From33RowsAboveItsHeadTo13Below) {
    for (int id : catalogueIds()) {
        const auto note = noteSpec(id);
        if (!note || note->accidental != Accidental::Flat) continue;
        SCOPED_TRACE(id);
        const int row = stepRow(note->step);
        const auto flat = boundsIn(picture(id), box(0, 0, searchRight(note->step), 289), noteInk);
        ASSERT_TRUE(flat);
        EXPECT_EQ(flat->left(), 10);
        EXPECT_EQ(flat->right(), 28);
        EXPECT_GE(flat->top(), row - 33);
        EXPECT_LE(flat->top(), row - 33 + 3);
        EXPECT_LE(flat->bottom(), row + 13);
        EXPECT_GE(flat->bottom(), row + 13 - 3);
        // The loop, the flat's widest part, lies at the head's height.
        const auto loop = boundsIn(picture(id), box(24, 0, 28, 289), noteInk);
        ASSERT_TRUE(loop);
        EXPECT_GE(loop->top(), row - 10);
        EXPECT_LE(loop->bottom(), row + 10);
    }
}

TEST(PictureAccidental, NaturalsCarryNone) {
    for (int id : catalogueIds()) {
        const auto note = noteSpec(id);
        if (!note || note->accidental != Accidental::Natural) continue;
        SCOPED_TRACE(id);
        EXPECT_FALSE(accidentalBounds(id));
    }
}

} // namespace
} // namespace lirabel::pictures
