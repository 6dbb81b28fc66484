// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded storms of input in virtual time. LIRABEL_SOAK_SEED replays one seed;
// LIRABEL_SOAK_SEEDS and LIRABEL_SOAK_MINUTES make the run longer.
#include "Soak.h"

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
    const int seeds = envInt("LIRABEL_SOAK_SEEDS", 8);
    const int minutes = envInt("LIRABEL_SOAK_MINUTES", 10);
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
    EXPECT_GT(counterChecks, 0);
    std::printf("soak: %.2f virtual hours, deepest nesting %d, %ld rest checks (%ld with counters)\n",
                static_cast<double>(totalMs) / 3.6e6, deepest, restChecks, counterChecks);
}

} // namespace
