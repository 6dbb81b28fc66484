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

// Each sign's columns and its reach above and below its head's row; staff lines may cover its first
// or last row, so top and bottom may lie up to three rows inside.
struct Sign {
    Accidental accidental;
    int left, right;
    int above, below;
    bool loopAtTheHead; // the flat's loop, its widest part (columns 24 to 28), at the head's height
};

TEST(PictureAccidental, EverySharpAndFlatFillsItsColumnsAndRowsAroundItsHead) {
    for (const Sign& sign :
         {Sign{Accidental::Sharp, 12, 29, 26, 25, false}, Sign{Accidental::Flat, 10, 28, 33, 13, true}}) {
        for (int id : catalogueIds()) {
            const auto note = noteGlyph(id);
            if (!note || note->accidental != sign.accidental) continue;
            SCOPED_TRACE(id);
            const int row = stepRow(note->step);
            const auto bounds = boundsIn(picture(id), box(0, 0, searchRight(note->step), 289), noteInk);
            ASSERT_TRUE(bounds);
            EXPECT_EQ(bounds->left(), sign.left);
            EXPECT_EQ(bounds->right(), sign.right);
            EXPECT_GE(bounds->top(), row - sign.above);
            EXPECT_LE(bounds->top(), row - sign.above + 3);
            EXPECT_LE(bounds->bottom(), row + sign.below);
            EXPECT_GE(bounds->bottom(), row + sign.below - 3);
            if (sign.loopAtTheHead) {
                const auto loop = boundsIn(picture(id), box(24, 0, 28, 289), noteInk);
                ASSERT_TRUE(loop);
                EXPECT_GE(loop->top(), row - 10);
                EXPECT_LE(loop->bottom(), row + 10);
            }
        }
    }
}

TEST(PictureAccidental, NaturalsCarryNone) {
    for (int id : catalogueIds()) {
        const auto note = noteGlyph(id);
        if (!note || note->accidental != Accidental::Natural) continue;
        SCOPED_TRACE(id);
        EXPECT_FALSE(accidentalBounds(id));
    }
}

} // namespace
} // namespace lirabel::pictures
