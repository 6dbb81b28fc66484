// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in question sets, built in table order: which set a staff and range choose, and that
// every row of it reads as its written note says.

#include "FakePlatform.h"
#include "Music.h"
#include "drill/ModMain.h"
#include "names/PictureIds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace lirabel {
namespace {

using namespace test::music;

struct WhichSetCase {
    const char* label;
    int staff;
    int range;
    std::span<const char* const> list; // the whole list the set takes its rows from
    const Reading* reading;
    int firstRow; // rows firstRow..lastRow of the list, counted from 1
    int lastRow;
    int count;
    const char* slot1;
    const char* slotN;
};

void PrintTo(const WhichSetCase& c, std::ostream* os) {
    *os << c.label;
}

const WhichSetCase whichSet[] = {
    {"TrebleOne", 0, 0, trebleNotes, &pianoTreble, 6, 18, 13, "C4", "A5"},
    {"TrebleTwo", 0, 1, trebleNotes, &pianoTreble, 4, 20, 17, "A3", "C6"},
    {"TrebleThree", 0, 2, trebleNotes, &pianoTreble, 1, 23, 23, "E3", "F6"},
    {"BassOne", 1, 0, bassNotes, &pianoBass, 6, 18, 13, "E2", "C4"},
    {"BassTwo", 1, 1, bassNotes, &pianoBass, 4, 20, 17, "C2", "E4"},
    {"BassThree", 1, 2, bassNotes, &pianoBass, 1, 23, 23, "G1", "A4"},
    {"TrumpetOne", 2, 0, trumpetNotes, &bbTrumpet, 5, 35, 31, "C4", "A5"},
    {"TrumpetTwo", 2, 1, trumpetNotes, &bbTrumpet, 1, 39, 39, "A3", "C6"},
    {"BugleRangeOne", 3, 0, bugleNotes, &signalBugle, 1, 6, 6, "C4", "C6"},
    {"BugleRangeTwo", 3, 1, bugleNotes, &signalBugle, 1, 6, 6, "C4", "C6"},
    {"BugleRangeThree", 3, 2, bugleNotes, &signalBugle, 1, 6, 6, "C4", "C6"},
    {"BugleUpperRange", 3, 3, bugleNotes, &signalBugle, 1, 6, 6, "C4", "C6"},
    {"FluteRangeOne", 4, 0, fluteNotes, &flute, 1, 22, 22, "C4", "C7"},
    {"FluteRangeTwo", 4, 1, fluteNotes, &flute, 1, 22, 22, "C4", "C7"},
    {"FluteRangeThree", 4, 2, fluteNotes, &flute, 1, 22, 22, "C4", "C7"},
    {"FluteUpperRange", 4, 3, fluteNotes, &flute, 1, 22, 22, "C4", "C7"},
};

constexpr std::int32_t untouched = -77;

// Fills slots 1..39 of every column with a value no set uses, so a build shows what it wrote.
void fillTable(DrillState& s) {
    for (std::size_t i = 1; i < tableSlots; ++i) {
        s.table.notePicture[i] = untouched;
        s.table.namePicture[i] = untouched;
        s.table.fingeringPicture[i] = untouched;
        s.table.semitone[i] = untouched;
        s.table.letterCode[i] = untouched;
    }
}

void choose(test::TestApp& t, int staff, int range, bool shuffle) {
    t.app.form.selectOption1(staff);
    t.app.form.selectOption2(range);
    t.app.form.setCheck(5, shuffle ? 1 : 0);
}

class WhichSet : public ::testing::TestWithParam<WhichSetCase> {};

TEST_P(WhichSet, BuildsTheRowsOfItsListInTableOrder) {
    const WhichSetCase& c = GetParam();
    // The table's own first and last names of the slice, stated independently of the list.
    ASSERT_EQ(c.lastRow - c.firstRow + 1, c.count);
    ASSERT_STREQ(c.list[static_cast<std::size_t>(c.firstRow - 1)], c.slot1);
    ASSERT_STREQ(c.list[static_cast<std::size_t>(c.lastRow - 1)], c.slotN);

    test::TestApp t;
    initDrillState(t.app.state);
    fillTable(t.app.state);
    choose(t, c.staff, c.range, false);
    buildQuestionSet(t.app);

    const DrillState& s = t.app.state;
    ASSERT_EQ(s.questionCount, c.count);
    EXPECT_EQ(t.app.form.label2.text, "0/" + std::to_string(c.count));
    for (int i = 1; i <= c.count; ++i) {
        const char* name = c.list[static_cast<std::size_t>(c.firstRow - 2 + i)];
        SCOPED_TRACE(std::string("slot ") + std::to_string(i) + " " + name);
        const ExpectedRow want = expectedRow(name, *c.reading);
        const auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(s.questionOrder[k], i);
        EXPECT_EQ(s.table.notePicture[k], want.notePicture);
        EXPECT_EQ(s.table.namePicture[k], want.namePicture);
        EXPECT_EQ(s.table.semitone[k], want.semitone);
        EXPECT_EQ(s.table.letterCode[k], want.letterCode);
        // Only the trumpet sets write fingerings; the others leave the column as it was.
        EXPECT_EQ(s.table.fingeringPicture[k], c.reading->fingerings ? want.fingeringPicture : untouched);
    }
    for (std::size_t k = static_cast<std::size_t>(c.count) + 1; k < tableSlots; ++k) {
        SCOPED_TRACE("slot " + std::to_string(k) + " above the set");
        EXPECT_EQ(s.table.notePicture[k], untouched);
        EXPECT_EQ(s.table.letterCode[k], untouched);
    }
    // Slot 0 and the position are not the build's business.
    EXPECT_EQ(s.table.notePicture[0], picture::staff);
    EXPECT_EQ(s.currentQuestion, 0);
}

INSTANTIATE_TEST_SUITE_P(QuestionSets, WhichSet, ::testing::ValuesIn(whichSet),
                         [](const ::testing::TestParamInfo<WhichSetCase>& info) { return info.param.label; });

TEST(QuestionSets, TheCheckedMusicIsItselfSound) {
    // The derivation the table test leans on, pinned to notes whose pictures are known by sight.
    EXPECT_EQ(notePicture("E4", Clef::treble), 215); // bottom line
    EXPECT_EQ(notePicture("G2", Clef::bass), 215);
    EXPECT_EQ(notePicture("C4", Clef::treble), 209); // first ledger line below
    EXPECT_EQ(notePicture("Bb3", Clef::treble), 207);
    EXPECT_EQ(notePicture("A#3", Clef::treble), 206);
    EXPECT_EQ(notePicture("C7", Clef::treble), 251);
    EXPECT_EQ(writtenSemitone("G1"), -29);
    EXPECT_EQ(writtenSemitone("C7"), 36);
    EXPECT_EQ(fingeringPicture(trumpetValves("C4")), picture::fingeringOpen);
    EXPECT_EQ(fingeringPicture(trumpetValves("Db4")), picture::fingering123);
    EXPECT_EQ(expectedRow("C4", signalBugle).semitone, -4);
}

// Pairs the choice table does not list leave the set in force; only the progress text changes.
TEST(QuestionSets, UnlistedStaffAndRangeChangeOnlyTheProgressText) {
    struct Pair {
        int staff, range;
    };
    for (const Pair p : {Pair{2, 2}, Pair{2, 3}, Pair{0, 3}, Pair{1, 3}}) {
        SCOPED_TRACE("staff " + std::to_string(p.staff) + " range " + std::to_string(p.range));
        test::TestApp t;
        initDrillState(t.app.state);
        choose(t, 0, 1, true);
        buildQuestionSet(t.app);
        const DrillState before = t.app.state;
        const int seeds = t.random.seeds;

        t.app.state.currentQuestion = 5;
        choose(t, p.staff, p.range, true);
        buildQuestionSet(t.app);

        const DrillState& s = t.app.state;
        EXPECT_EQ(s.questionCount, 17);
        EXPECT_EQ(s.questionOrder, before.questionOrder);
        EXPECT_EQ(s.table.notePicture, before.table.notePicture);
        EXPECT_EQ(s.table.namePicture, before.table.namePicture);
        EXPECT_EQ(s.table.fingeringPicture, before.table.fingeringPicture);
        EXPECT_EQ(s.table.semitone, before.table.semitone);
        EXPECT_EQ(s.table.letterCode, before.table.letterCode);
        EXPECT_EQ(t.random.seeds, seeds) << "nothing was shuffled";
        EXPECT_EQ(t.app.form.label2.text, "5/17");
    }
}

// A trumpet set and then the flute: the flute writes its 22 rows but no fingering, and the
// trumpet's rows above 22 stay where they were.
TEST(QuestionSets, ASmallerSetLeavesTheOlderSlotsAndFingeringsAlone) {
    test::TestApp t;
    initDrillState(t.app.state);
    choose(t, 2, 1, false);
    buildQuestionSet(t.app);
    const DrillState trumpet = t.app.state;

    choose(t, 4, 3, false);
    buildQuestionSet(t.app);
    const DrillState& s = t.app.state;
    ASSERT_EQ(s.questionCount, 22);
    EXPECT_EQ(s.table.fingeringPicture, trumpet.table.fingeringPicture);
    for (std::size_t k = 23; k < tableSlots; ++k) {
        SCOPED_TRACE("slot " + std::to_string(k));
        EXPECT_EQ(s.table.notePicture[k], trumpet.table.notePicture[k]);
        EXPECT_EQ(s.table.semitone[k], trumpet.table.semitone[k]);
        EXPECT_EQ(s.questionOrder[k], trumpet.questionOrder[k]);
    }
    EXPECT_EQ(s.table.notePicture[22], 251);
}

} // namespace
} // namespace lirabel
