// SPDX-License-Identifier: GPL-3.0-or-later
// The shuffle: N exchanges of two positions drawn independently, from a generator reseeded at
// every build, always starting again from the table order.

#include "FakePlatform.h"
#include "Music.h"
#include "drill/ModMain.h"
#include "platform/ClockRandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace lirabel {
namespace {

using namespace test::music;

std::vector<int> order(const DrillState& s) {
    return {s.questionOrder.begin() + 1, s.questionOrder.begin() + 1 + s.questionCount};
}

void choose(Lirabel& app, int staff, int range) {
    initDrillState(app.state);
    app.form.selectOption1(staff);
    app.form.selectOption2(range);
    app.form.setCheck(5, 1);
}

// Slots 1..N hold each row of the set once, each with all of its own values.
void expectRowsOfSet(const DrillState& s, std::span<const char* const> names, const Reading& reading) {
    ASSERT_EQ(s.questionCount, static_cast<int>(names.size()));
    std::vector<int> sorted = order(s);
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(names.size());
    std::iota(identity.begin(), identity.end(), 1);
    EXPECT_EQ(sorted, identity) << "the order is a permutation of 1..N";
    for (int i = 1; i <= s.questionCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int row = s.questionOrder[k];
        ASSERT_GE(row, 1);
        ASSERT_LE(row, s.questionCount);
        const char* name = names[static_cast<std::size_t>(row - 1)];
        SCOPED_TRACE("slot " + std::to_string(i) + " holds row " + std::to_string(row) + " " + name);
        const ExpectedRow want = expectedRow(name, reading);
        EXPECT_EQ(s.table.notePicture[k], want.notePicture);
        EXPECT_EQ(s.table.namePicture[k], want.namePicture);
        EXPECT_EQ(s.table.semitone[k], want.semitone);
        EXPECT_EQ(s.table.letterCode[k], want.letterCode);
        if (reading.fingerings) {
            EXPECT_EQ(s.table.fingeringPicture[k], want.fingeringPicture);
        }
    }
}

TEST(Shuffle, DrawsThatAlwaysMeetGiveTheIdentityOrder) {
    // 0.5 for every draw: a = b = floor(0.5 * 6 + 1) = 4 each time, so no exchange moves anything.
    test::TestApp t;
    choose(t.app, 3, 1);
    buildQuestionSet(t.app);
    EXPECT_EQ(order(t.app.state), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t.random.seeds, 1);
    expectRowsOfSet(t.app.state, bugleNotes, signalBugle);
}

TEST(Shuffle, ExchangesThePositionsEachPairOfDrawsNames) {
    // Pairs (a, b) = floor(r * 6 + 1): (1,6) (2,3) (4,4) (5,1) (6,2) (3,5), twelve draws for N = 6.
    test::TestApp t;
    t.random = test::ScriptedRandom({0.0, 0.99, 0.2, 0.4, 0.5, 0.6, 0.7, 0.1, 0.9, 0.3, 0.45, 0.75});
    choose(t.app, 3, 1);
    buildQuestionSet(t.app);
    // 123456 -> 623451 -> 632451 -> (4,4) -> 532461 -> 512463 -> 516423
    const std::vector<int> expected{5, 1, 6, 4, 2, 3};
    EXPECT_EQ(order(t.app.state), expected);
    expectRowsOfSet(t.app.state, bugleNotes, signalBugle);
    EXPECT_EQ(t.app.state.table.notePicture[1], 236); // G5, row 5

    // The script starts over after exactly 2N draws. A second build that started from the last
    // order rather than from 1..N, or that drew more or fewer numbers, would come out otherwise.
    buildQuestionSet(t.app);
    EXPECT_EQ(order(t.app.state), expected);
    EXPECT_EQ(t.random.seeds, 2) << "reseeded at every shuffle";
}

TEST(Shuffle, KeepsTheValuesOfEachTrumpetRowTogether) {
    test::TestApp t;
    t.random = test::ScriptedRandom({0.13, 0.71, 0.05, 0.93, 0.42, 0.58, 0.27, 0.86, 0.64, 0.31, 0.999});
    choose(t.app, 2, 1);
    buildQuestionSet(t.app);
    std::vector<int> identity(39);
    std::iota(identity.begin(), identity.end(), 1);
    EXPECT_NE(order(t.app.state), identity) << "this script moves rows";
    expectRowsOfSet(t.app.state, trumpetNotes, bbTrumpet);
    EXPECT_EQ(t.app.form.label2.text, "0/39");
}

TEST(Shuffle, ClockRandomSourceStaysBelowOne) {
    platform::ClockRandomSource random;
    random.seedFromClock();
    double low = 1.0, high = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
}

TEST(Shuffle, BackToBackBuildsOnTheClockSourceComeOutInNewOrders) {
    test::TestApp t;
    platform::ClockRandomSource random;
    Lirabel app(Services{t.events, t.midi, t.profile, t.placement, random});
    choose(app, 2, 1);

    std::vector<std::vector<int>> orders;
    for (int i = 0; i < 5; ++i) {
        buildQuestionSet(app);
        expectRowsOfSet(app.state, trumpetNotes, bbTrumpet);
        orders.push_back(order(app.state));
    }
    // Each build seeds anew; two orders of 39 rows agree by chance only very rarely, five never.
    const bool allEqual =
        std::all_of(orders.begin(), orders.end(), [&](const auto& o) { return o == orders[0]; });
    EXPECT_FALSE(allEqual);
}

} // namespace
} // namespace lirabel
