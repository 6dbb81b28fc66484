// SPDX-License-Identifier: GPL-3.0-or-later
// The fake's bound on virtual time: a loop that waits for what the script never brings fails at
// once, naming what it polled, instead of running the clock on until the test is killed.
#include "FakePlatform.h"

#include <gtest/gtest.h>

#include <string>

namespace lirabel::test {
namespace {

using Ms = FakeEvents::Ms;

// A command loop's shape: poll a key, wait a tick, until the key is up, or for ever once it is.
void waitWhileUp(FakeEvents& events, int code, Ms until) {
    while (events.now() < until) {
        (void)events.keyIsDown(code);
        events.waitMs(50);
    }
}

TEST(FakeEventsBound, AWaitPastTheScriptsEndByTheLimitEndsTheRunNamingWhatWasPolled) {
    FakeEvents events;
    events.setIdleLimit(1000);
    events.holdKey(key::right, 0, 200, 0, 0);
    waitWhileUp(events, key::right, 1200); // the script's end (200) plus the limit: still allowed
    try {
        waitWhileUp(events, key::right, 1'000'000);
        FAIL() << "the wait ran on to " << events.now() << " ms";
    } catch (const FakeEvents::StuckWait& stuck) {
        const std::string what = stuck.what();
        EXPECT_EQ(events.now(), 1250);
        EXPECT_NE(what.find("after the script's end at 200 ms"), std::string::npos) << what;
        EXPECT_NE(what.find("it polls: Right"), std::string::npos) << what;
        EXPECT_NE(what.find("the keys down are: none"), std::string::npos) << what;
    }
}

TEST(FakeEventsBound, TheScriptsEndIsItsLastEventOrTheTimeTheClockWasRunTo) {
    for (const bool runOn : {false, true}) {
        SCOPED_TRACE(runOn ? "run on to 5000 ms" : "last event at 3000 ms");
        FakeEvents events;
        events.setIdleLimit(1000);
        events.at(3000, [] {});
        events.runUntilIdle(runOn ? 5000 : -1);
        const Ms end = runOn ? 5000 : 3000;
        EXPECT_NO_THROW(waitWhileUp(events, key::space, end + 1000));
        EXPECT_THROW(events.waitMs(1), FakeEvents::StuckWait);
    }
}

} // namespace
} // namespace lirabel::test
