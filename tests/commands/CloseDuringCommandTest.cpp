// SPDX-License-Identifier: GPL-3.0-or-later
// The window closed while a command waits in one of its loops: the shutdown runs once and every
// loop leaves without touching the output or the window again.

#include "CommandFixture.h"

#include "options/StartupShutdown.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace lirabel::test {
namespace {

struct CloseCase {
    const char* name;
    std::function<void(TestApp&)> script;
    Ms closeAt;
};

class CloseWhileWaiting : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseWhileWaiting, SavesAndClosesOnceAndEveryLoopLeavesUntouched) {
    const CloseCase& c = GetParam();
    TestApp t;
    start(t);
    c.script(t);
    bool closed = false;
    Ms closedAt = -1;
    Snapshot atClose{};
    std::size_t writesAtClose = 0;
    t.events.at(c.closeAt, [&] {
        formUnload(t.app);
        closed = true;
        closedAt = t.events.now();
        atClose = snapshot(t);
        writesAtClose = t.profile.writes.size();
    });
    t.events.runUntilIdle(); // returns: no loop is left waiting

    ASSERT_TRUE(closed);
    EXPECT_EQ(t.app.nesting, 0);
    EXPECT_EQ(t.events.now(), closedAt); // nothing waited after the close
    EXPECT_EQ(t.midi.closed, t.midi.opened);
    ASSERT_EQ(t.midi.closed.size(), 1u);
    for (const MidiRecord& m : t.midi.sent) EXPECT_LE(m.at, closedAt);
    EXPECT_EQ(snapshot(t), atClose);

    // The settings went out once, at the close, each key once.
    EXPECT_FALSE(t.profile.writes.empty());
    EXPECT_EQ(t.profile.writes.size(), writesAtClose);
    std::set<std::string> keys;
    for (const std::string& w : t.profile.writes)
        EXPECT_TRUE(keys.insert(w.substr(0, w.find('='))).second) << w;

    formUnload(t.app); // a second close event changes nothing
    EXPECT_EQ(t.profile.writes.size(), writesAtClose);
    EXPECT_EQ(t.midi.closed.size(), 1u);
}

const CloseCase closeCases[] = {
    {"heldNextNote", [](TestApp& t) { t.events.holdKey(key::right, 0, 1000); }, 400},
    {"spaceTakeover",
     [](TestApp& t) {
         t.events.holdKey(key::right, 0, 500);
         t.events.holdKey(key::space, 200, 2000, 500, 33);
     },
     800},
    {"heldPlaySound",
     [](TestApp& t) {
         tap(t, key::right, 0);
         t.events.holdKey(key::space, 1000, 2000);
     },
     1500},
    {"resetFlashInsideAHeldNote",
     [](TestApp& t) {
         t.events.holdKey(key::right, 0, 1000);
         tap(t, key::esc, 200); // the close below comes in the flash's own pump
     },
     200},
    {"heldCorrectAnswer",
     [](TestApp& t) {
         tap(t, key::right, 0);
         t.events.holdKey(letterA, 1000, 3000);
     },
     1500},
    {"greenLampAfterTheNote",
     [](TestApp& t) {
         tap(t, key::right, 0);
         tap(t, letterA, 1000); // note off at 1300, lamp lit until 1450
     },
     1400},
    {"redLamp",
     [](TestApp& t) {
         tap(t, key::right, 0);
         tap(t, letterB, 1000);
     },
     1200},
    {"answerNestedInAnAnswer",
     [](TestApp& t) {
         tap(t, key::right, 0);
         tap(t, letterA, 1000);
         t.events.holdKey(letterB, 1120, 1200); // judged at 1150, its B3 holds until 1450
     },
     1300},
};

INSTANTIATE_TEST_SUITE_P(Loops, CloseWhileWaiting, ::testing::ValuesIn(closeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lirabel::test
