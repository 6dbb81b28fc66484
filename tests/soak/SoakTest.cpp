// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded storms of input in virtual time. LIRABEL_SOAK_SEED replays one seed;
// LIRABEL_SOAK_SEEDS and LIRABEL_SOAK_MINUTES make the run longer.
#include "Soak.h"

#include "FakePlatform.h"
#include "commands/Dispatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

TEST(Soak, InvariantsHoldThroughSeededStorms) {
    const int replay = envInt("LIRABEL_SOAK_SEED", -1);
    const int seeds = envInt("LIRABEL_SOAK_SEEDS", 12);
    const int minutes = envInt("LIRABEL_SOAK_MINUTES", 50);
    long long totalMs = 0;
    int deepest = 0;
    long restChecks = 0, counterChecks = 0;
    for (int i = 0; i < seeds; ++i) {
        const auto seed = static_cast<std::uint32_t>(replay >= 0 ? replay : 1000 + i);
        const lirabel::test::SoakResult r = lirabel::test::runSoak(seed, minutes);
        EXPECT_TRUE(r.failure.empty())
            << "seed " << seed << ": " << r.failure << "  (replay: LIRABEL_SOAK_SEED=" << seed << ")";
        totalMs += r.virtualMs;
        deepest = std::max(deepest, r.deepestNesting);
        restChecks += r.restChecks;
        counterChecks += r.counterChecks;
        if (replay >= 0) break;
    }
    EXPECT_GT(restChecks, 0);
    EXPECT_LE(deepest, lirabel::nestingLimit);
    EXPECT_GT(counterChecks, 0);
    std::printf("soak: %.2f virtual hours, deepest nesting %d, %ld rest checks (%ld with counters)\n",
                static_cast<double>(totalMs) / 3.6e6, deepest, restChecks, counterChecks);
}

// Letters hammered faster than a feedback lasts: each new answer runs inside the previous one's
// lamp ticks, so without a limit the handlers would nest one deeper per key for as long as the
// keys keep coming. The dispatcher holds them at the limit, and still every answer is judged.
TEST(Soak, HammeredAnswersStayWithinTheNestingLimit) {
    lirabel::test::TestApp t;
    t.profile.set("Config", "Check5", "0");
    t.load();
    t.events.holdKey(39, 0, 20);
    const int taps = 600;
    const int letters[] = {65, 66, 67, 68, 69, 70, 71, 72};
    for (int i = 0; i < taps; ++i) {
        const int at = 1'000 + 100 * i;
        t.events.holdKey(letters[i % 8], at, at + 20);
    }
    t.events.runUntilIdle(1'000 + 100 * taps + 60'000);

    EXPECT_EQ(t.app.deepestNesting, lirabel::nestingLimit);
    EXPECT_EQ(t.app.nesting, 0);
    EXPECT_TRUE(t.app.deferredKeys.empty());
    EXPECT_EQ(t.app.state.correctCount + t.app.state.wrongCount, taps) << "every answer is judged";
    EXPECT_GT(t.app.state.correctCount, 0);
    EXPECT_FALSE(lirabel::lampLit(t.app.form, lirabel::Lamp::green));
    EXPECT_FALSE(lirabel::lampLit(t.app.form, lirabel::Lamp::red));
    EXPECT_TRUE(t.app.state.inputReady && t.app.state.soundReady && t.app.state.navReady);
    EXPECT_TRUE(t.midi.sounding().empty());
}

} // namespace
