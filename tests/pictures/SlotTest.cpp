// SPDX-License-Identifier: GPL-3.0-or-later
// The window places over the staff picture: the syllable slots over columns 40 to 65 (upper
// rows 48 to 87, lower rows 240 to 279) and the fingering picture over columns 80 to 93, rows 232
// to 284. Which notes draw under which place decides where showSyllable may put the syllable.

#include "Ink.h"
#include "pictures/Catalogue.h"
#include "pictures/Pictures.h"

#include <gtest/gtest.h>

namespace lirabel::pictures {
namespace {

using namespace test;

const QRect upperSlot = box(40, 48, 65, 87);
const QRect lowerSlot = box(40, 240, 65, 279);
const QRect fingeringPlace = box(80, 232, 93, 284);

std::vector<int> notesBetween(int first, int last) {
    std::vector<int> ids;
    for (int id : catalogueIds())
        if (id >= first && id <= last) ids.push_back(id);
    return ids;
}

TEST(PictureSlots, EachRangeOfNotesDrawsInsideItsSlotOnly) {
    struct Range {
        int first, last;
        bool inUpper, inLower;
    };
    for (const Range& r :
         {Range{201, 206, false, true}, Range{207, 240, false, false}, Range{241, 251, true, false}}) {
        for (int id : notesBetween(r.first, r.last)) {
            SCOPED_TRACE(id);
            EXPECT_EQ(anyNoteInk(picture(id), upperSlot), r.inUpper);
            EXPECT_EQ(anyNoteInk(picture(id), lowerSlot), r.inLower);
        }
    }
}

TEST(PictureSlots, TheSlotInUseNeverCoversItsNote) {
    // showSyllable: the upper slot for pictures up to 208, the lower one above that.
    for (int id : notesBetween(201, 251)) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(anyNoteInk(picture(id), id <= 208 ? upperSlot : lowerSlot));
    }
}

TEST(PictureSlots, NoNoteDrawsUnderTheFingering) {
    EXPECT_FALSE(anyInk(picture(101), fingeringPlace)); // below the staff: no line there either
    for (int id : notesBetween(201, 251)) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(anyInk(picture(id), fingeringPlace));
    }
}

} // namespace
} // namespace lirabel::pictures
