// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a staff after start-up: clef, fingering box, allowed and forced ranges, the
// show-syllable caption, the instrument, and the fresh drill.

#include "FakePlatform.h"
#include "drill/ModMain.h"
#include "names/PictureIds.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lirabel {
namespace {

// Changes the staff on a loaded, partly played drill and checks everything that follows from it:
// clef, enabled and forced ranges, fingering box, caption, instrument message, hold time and a
// drill back at zero. loadedOn brings the app to question 2 with non-zero counters, selectOption1
// makes the change, and expectFreshDrill confirms the reset and the size of the new set. A range
// the new staff does not allow is replaced first, which costs an extra reset; one test replays the
// random draws to show which build survives.
constexpr std::uint32_t pianoProgram = 0x000000C0;   // programme 0 on channel 1
// The lowest byte, 0xC0, is the program change status for channel 1 and the next byte is the
// programme: 0x38 is 56.
constexpr std::uint32_t trumpetProgram = 0x000038C0; // programme 56
constexpr std::uint32_t fluteProgram = 0x000049C0;   // programme 73

// A loaded run on `staff` and `range` (as saved settings), its drill moved to question 2 with
// an answer of each kind counted.
std::unique_ptr<test::TestApp> loadedOn(int staff, int range,
                                        std::vector<std::pair<const char*, const char*>> more = {}) {
    auto t = std::make_unique<test::TestApp>();
    t->profile.set("Config", "Option1", std::to_string(staff));
    t->profile.set("Config", "Option2", std::to_string(range));
    // Written after the staff and range but before load, so the extra settings are in place when
    // the app starts.
    for (const auto& [key, value] : more) t->profile.set("Config", key, value);
    t->load();
    advanceQuestion(t->app);
    advanceQuestion(t->app);
    // State and labels are set together so that expectFreshDrill finds non-zero values to see
    // cleared in both.
    t->app.state.correctCount = 1;
    t->app.state.wrongCount = 1;
    t->app.form.label3[0].text = "1";
    t->app.form.label3[1].text = "1";
    return t;
}

std::array<bool, 4> rangesEnabled(const Form& f) {
    return {f.option2[0].enabled, f.option2[1].enabled, f.option2[2].enabled, f.option2[3].enabled};
}

// Takes the count noted before a click, which leaves out the messages sent while loading. Just the
// message words are kept, not the port they went to.
std::vector<std::uint32_t> sentSince(const test::TestApp& t, std::size_t from) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = from; i < t.midi.sent.size(); ++i) out.push_back(t.midi.sent[i].message);
    return out;
}

// Position 0 has no question, so the staff must be empty and the fingering blank whatever was on
// display before the change.
void expectFreshDrill(const test::TestApp& t, int count) {
    const auto& s = t.app.state;
    EXPECT_EQ(s.questionCount, count);
    EXPECT_EQ(s.currentQuestion, 0);
    EXPECT_EQ(s.correctCount, 0);
    EXPECT_EQ(s.wrongCount, 0);
    EXPECT_EQ(t.app.form.label3[0].text, "0");
    EXPECT_EQ(t.app.form.label3[1].text, "0");
    EXPECT_EQ(t.app.form.label2.text, "0/" + std::to_string(count));
    EXPECT_EQ(t.app.form.image1.picture, picture::staff);
    EXPECT_EQ(t.app.form.image4.picture, picture::blankFingering);
}

TEST(StaffChange, TrebleWithThreeLedgerLinesToTheTrumpet) {
    auto t = loadedOn(0, 2);
    auto& f = t->app.form;
    ASSERT_EQ(t->app.state.questionCount, 23);
    const std::size_t sent = t->midi.sent.size();

    // Range 2 is not allowed on the trumpet, so the change forces range 1, whose set has 39 notes
    // instead of 23.
    f.selectOption1(2);

    EXPECT_EQ(rangesEnabled(f), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(f.option2Selected(), 1);
    EXPECT_EQ(f.option2[1].enabled, true);
    EXPECT_EQ(f.image2.picture, picture::trebleClef);
    EXPECT_TRUE(f.check[3].enabled);
    EXPECT_EQ(f.label8[1].text, "階名＆Tp指");
    // One programme message, even though the forced range makes the drill reset twice.
    EXPECT_EQ(sentSince(*t, sent), std::vector<std::uint32_t>{trumpetProgram});
    EXPECT_EQ(t->app.state.sound.holdTicks, 4);
    expectFreshDrill(*t, 39);
    // With both boxes clear on the trumpet staff the rule alone would make the button available;
    // the reset has the last word.
    EXPECT_EQ(f.looks[static_cast<std::size_t>(LabelButton::showSyllable)], Look::unavailable)
        << "the reset's look, not the rule's";
}

// The order the shuffle gives when its draws start at `offset` of a replayed script.
std::vector<int> shuffledFrom(const std::vector<double>& script, std::size_t offset, int n) {
    // Slot 0 is unused, so positions run from 1 to n as in questionOrder.
    std::vector<int> order(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) order[static_cast<std::size_t>(i)] = i;
    auto draw = [&] {
        // The script wraps round at its end. A draw r from 0 up to but not including 1 gives a
        // position from 1 to n: 0.12 with n = 39 gives floor(5.68) = 5.
        const double r = script[offset++ % script.size()];
        return static_cast<std::size_t>(std::floor(r * n + 1));
    };
    // n swaps of two drawn positions use 2n draws, which is how the caller works out where the
    // next build starts.
    for (int k = 0; k < n; ++k) {
        const std::size_t a = draw();
        const std::size_t b = draw();
        std::swap(order[a], order[b]);
    }
    return {order.begin() + 1, order.end()};
}

TEST(StaffChange, AForcedRangeResetsTwiceAndKeepsTheSecondBuild) {
    const std::vector<double> script{0.12, 0.57, 0.83, 0.31, 0.05, 0.66, 0.94};
    test::TestApp t;
    // Replaced before load so that the first build already draws from the script.
    t.random = test::ScriptedRandom(script);
    t.profile.set("Config", "Option2", "2");
    t.load(); // one shuffled build of 23: 46 draws
    ASSERT_EQ(t.random.seeds, 1);
    advanceQuestion(t.app);
    t.app.state.correctCount = 3;
    const int parked = t.app.form.parkFocusCount;

    t.app.form.selectOption1(2); // range 2 -> 1: a reset by the range click, then the staff's own

    EXPECT_EQ(t.random.seeds, 3);
    EXPECT_EQ(t.app.form.parkFocusCount, parked + 2);
    expectFreshDrill(t, 39);
    // The load used 46 draws and a build of 39 uses 78, so the builds start at draws 46 and 124.
    // In the seven-value script these are entries 4 and 5, 0.05 and 0.66, which sets the two
    // orders apart.
    const std::vector<int> first = shuffledFrom(script, 46, 39);
    const std::vector<int> second = shuffledFrom(script, 46 + 78, 39);
    ASSERT_NE(first, second) << "the script must tell the two builds apart";
    const auto& order = t.app.state.questionOrder;
    // Skips the unused slot 0 and takes positions 1 to 39.
    EXPECT_EQ(std::vector<int>(order.begin() + 1, order.begin() + 40), second);
}

TEST(StaffChange, FromTheFluteThePianoStaffsAndTheTrumpetTakeRangeOne) {
    struct Case {
        int staff;
        std::array<bool, 4> enabled;
        int count;
    };
    // The flute's range 3 is closed on these three staffs, so each falls back to range 1; the
    // count then depends on the staff, 17 or 39.
    const Case cases[] = {{0, {true, true, true, false}, 17},
                          {1, {true, true, true, false}, 17},
                          {2, {true, true, false, false}, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.staff);
        auto t = loadedOn(4, 3);
        ASSERT_EQ(t->app.form.option2Selected(), 3);
        t->app.form.selectOption1(c.staff);
        EXPECT_EQ(rangesEnabled(t->app.form), c.enabled);
        EXPECT_EQ(t->app.form.option2Selected(), 1);
        expectFreshDrill(*t, c.count);
    }
}

TEST(StaffChange, TheBugleAndTheFluteForceTheirOnlyRange) {
    struct Case {
        int fromStaff, fromRange, toStaff;
    };
    // Some rows start on range 1, which the bugle accepts as it is, and others on a range it must
    // replace; the fresh drill is expected either way.
    const Case cases[] = {{0, 0, 3}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}, {4, 3, 3},
                          {0, 0, 4}, {1, 1, 4}, {0, 2, 4}, {2, 1, 4}, {3, 1, 4}};
    for (const Case c : cases) {
        SCOPED_TRACE("staff " + std::to_string(c.fromStaff) + " range " + std::to_string(c.fromRange) +
                     " to staff " + std::to_string(c.toStaff));
        auto t = loadedOn(c.fromStaff, c.fromRange);
        // Makes sure the starting staff accepted the saved range, so that the row tests the change
        // it names.
        ASSERT_EQ(t->app.form.option2Selected(), c.fromRange);
        t->app.form.selectOption1(c.toStaff);
        const bool bugle = c.toStaff == 3;
        // Just one range stays open: index 1 for the bugle, index 3 for the flute.
        EXPECT_EQ(rangesEnabled(t->app.form), (std::array<bool, 4>{false, bugle, false, !bugle}));
        EXPECT_EQ(t->app.form.option2Selected(), bugle ? 1 : 3);
        EXPECT_FALSE(t->app.form.check[3].enabled);
        EXPECT_EQ(t->app.form.label8[1].text, "階名を表示");
        expectFreshDrill(*t, bugle ? 6 : 22);
    }
}

TEST(StaffChange, LeavingTheTrumpetWithCheck3TickedKeepsTheTickAndBlanksTheFingering) {
    // Check5 off keeps the table order, so question 2 is a known note with a known fingering.
    auto t = loadedOn(2, 1, {{"Check3", "1"}, {"Check5", "0"}});
    auto& f = t->app.form;
    ASSERT_EQ(f.image4.picture, picture::fingering1); // question 2: A#3, valve 1
    ASSERT_EQ(f.label8[1].text, "階名を表示");

    f.selectOption1(0);

    EXPECT_FALSE(f.check[3].enabled);
    // The tick outlives the disabled box, so display code has to look at the staff as well as the
    // tick.
    EXPECT_TRUE(f.ticked(3));
    EXPECT_EQ(f.image4.picture, picture::blankFingering);
    EXPECT_EQ(f.label8[1].text, "階名を表示");
    // The change went back to position 0, where a blank is expected anyway; real questions are
    // needed to show that the fingering stays off.
    for (int i = 0; i < 3; ++i) advanceQuestion(t->app);
    EXPECT_EQ(f.image4.picture, picture::blankFingering) << "only the trumpet staff shows fingerings";
}

TEST(StaffChange, ClefProgrammeAndHoldTimeOfEachStaff) {
    struct Case {
        int staff;
        int clef;
        std::uint32_t programme;
        int holdTicks;
    };
    const Case cases[] = {{0, picture::trebleClef, pianoProgram, 6},
                          {1, picture::bassClef, pianoProgram, 6},
                          {2, picture::trebleClef, trumpetProgram, 4},
                          {3, picture::trebleClef, trumpetProgram, 4},
                          {4, picture::trebleClef, fluteProgram, 4}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.staff);
        // Start from the bass clef (or, for the bass itself, the treble) so the clef must change,
        // and from a staff with the same instrument where there is one: the programme is sent anyway.
        const int from = c.staff == 1 ? 0 : c.staff == 0 ? 1 : c.staff == 3 ? 2 : 1;
        // The starting staffs are 0, 1 and 2, and each of them allows range 1.
        auto t = loadedOn(from, 1);
        const std::size_t sent = t->midi.sent.size();
        t->app.form.selectOption1(c.staff);
        EXPECT_EQ(t->app.form.image2.picture, c.clef);
        // Exactly one message, also for the flute, where range 1 is replaced by range 3 on the
        // way.
        EXPECT_EQ(sentSince(*t, sent), std::vector<std::uint32_t>{c.programme});
        // The message must go to the first output that was opened.
        EXPECT_EQ(t->midi.sent.back().out, t->midi.opened.at(0));
        EXPECT_EQ(t->app.state.sound.holdTicks, c.holdTicks);
    }
}

} // namespace
} // namespace lirabel
