// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded storms of input in virtual time. LIRABEL_SOAK_SEED replays one seed;
// LIRABEL_SOAK_SEEDS and LIRABEL_SOAK_MINUTES make the run longer.
#include "Soak.h"

#include "FakePlatform.h"
#include "commands/Dispatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ms = lirabel::test::FakeEvents::Ms;

// Puts the drill through heavy input in virtual time and checks that nothing is lost, stuck or
// left sounding. The soak test hands each seed to runSoak and adds up its results, with the seeds
// and length taken from environment variables, where an unset or empty one gives the fallback. The
// burst test builds its own script: it schedules all keys and probes first, then runUntilIdle
// delivers them in time order, and the totals are judged after that.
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
        // A replay runs its one seed in the first pass and leaves the loop; otherwise the default
        // 12 passes use seeds 1000 to 1011.
        const auto seed = static_cast<std::uint32_t>(replay >= 0 ? replay : 1000 + i);
        const lirabel::test::SoakResult r = lirabel::test::runSoak(seed, minutes);
        EXPECT_TRUE(r.failure.empty())
            << "seed " << seed << ": " << r.failure << "  (replay: LIRABEL_SOAK_SEED=" << seed << ")";
        EXPECT_EQ(r.pressesHandled, r.pressesDelivered) << "seed " << seed << ": presses lost";
        totalMs += r.virtualMs;
        deepest = std::max(deepest, r.deepestNesting);
        restChecks += r.restChecks;
        counterChecks += r.counterChecks;
        if (replay >= 0) break;
    }
    // Without these two, a run that checked nothing, such as one with zero seeds, would pass.
    EXPECT_GT(restChecks, 0);
    EXPECT_GT(counterChecks, 0);
    std::printf("soak: %.2f virtual hours, deepest nesting %d, %ld rest checks (%ld with counters)\n",
                static_cast<double>(totalMs) / 3.6e6, deepest, restChecks, counterChecks);
}

// A burst of keys faster than a feedback lasts. Each key cuts the waits of the answer before it
// short, so within a second after the burst's last key the drill is at rest: no judgement, count,
// step, lit lamp or note-on from then on, and nothing left running. No press is lost on the way,
// and the nesting stays within four levels more than the keys held at once.
struct Burst {
    // Becomes the suffix of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* name;
    int keys;
    Ms spanMs;
    bool lettersOnly;       // otherwise any key of the pool, digits and commands included
    bool everyLetterJudged; // no letter pressed before the one before it is let go
};

class KeyBurst : public ::testing::TestWithParam<Burst> {};

TEST_P(KeyBurst, SettlesSoonAfterTheLastKey) {
    const Burst& b = GetParam();
    lirabel::test::TestApp t;
    t.profile.set("Config", "Check5", "0");
    t.load();
    long delivered = 0;
    t.events.beforeEach = [&](const lirabel::test::FakeEvents::Delivery& d) {
        // Asked before the key is dispatched, because whether a valve key names a command depends
        // on the option selected at that moment.
        delivered += d.kind == lirabel::test::FakeEvents::Delivery::Kind::keyDown && !d.repeat &&
                     lirabel::test::namesCommand(t.app, d.code);
    };
    t.events.holdKey(39, 0, 20);
    // The fixed seed and plain remainders give the same script on every run.
    std::mt19937 rng(7);
    const int letters[] = {65, 66, 67, 68, 69, 70, 71, 72};
    const int pool[] = {39, 37, 38, 40, 32, 27, 65, 66, 67, 68, 69, 70, 71, 72, 48, 49, 50, 51, 96, 97};
    constexpr Ms from = 1'000;
    Ms last = from, lastUp = from;
    int lettersPressed = 0;
    std::vector<std::pair<Ms, Ms>> holds;
    for (int i = 0; i < b.keys; ++i) {
        // 48 keys over 4000 ms start 83 ms apart, 600 keys over 6000 ms only 10 ms apart.
        last = from + b.spanMs * i / b.keys;
        const int code = b.lettersOnly ? letters[i % 8] : pool[rng() % std::size(pool)];
        lettersPressed += code >= 65 && code <= 72;
        // Holds last 5 to 29 ms, so keys 10 ms apart overlap while those 66 ms apart do not.
        const Ms up = last + 5 + static_cast<Ms>(rng() % 25);
        t.events.holdKey(code, last, up);
        holds.emplace_back(last, up);
        // The last key pressed need not be the last let go.
        lastUp = std::max(lastUp, up);
    }
    const Ms settled = lastUp + 1'000;
    struct Signature {
        int correct, wrong, position;
        std::size_t noteOns;
        bool green, red;
        bool operator==(const Signature&) const = default;
    };
    auto signature = [&] {
        std::size_t ons = 0;
        // Only note-ons count, so a late note-off is no movement.
        for (const auto& n : t.midi.notes()) ons += n.on;
        const auto& s = t.app.state;
        return Signature{s.correctCount,
                         s.wrongCount,
                         s.currentQuestion,
                         ons,
                         lirabel::lampLit(t.app.form, lirabel::Lamp::green),
                         lirabel::lampLit(t.app.form, lirabel::Lamp::red)};
    };
    std::optional<Signature> atRest;
    int probes = 0;
    Ms firstMove = -1;
    int nestingAtRest = -1;
    for (Ms at = settled; at < settled + 10'000; at += 10) {
        // A command still waiting in its loop delivers the probe from inside itself, so the
        // nesting read here shows it.
        t.events.at(at, [&] {
            ++probes;
            const Signature now = signature();
            if (!atRest) {
                atRest = now;
                nestingAtRest = t.app.nesting;
            }
            // The lamps are tested apart from the comparison, since one already lit at the first
            // probe would equal the baseline.
            if (firstMove < 0 && (now != *atRest || now.green || now.red)) firstMove = t.events.now();
        });
    }
    t.events.runUntilIdle();

    EXPECT_GT(probes, 0);
    EXPECT_EQ(nestingAtRest, 0) << "a command still runs a second after the last key";
    EXPECT_EQ(firstMove, -1) << "the drill judged, counted, stepped, sounded or lit a lamp on its own, "
                             << firstMove - lastUp << " ms after the last key";
    EXPECT_TRUE(t.midi.sounding().empty());
    EXPECT_EQ(t.app.pressesHandled, delivered) << "presses delivered but never handled";
    int mostHeld = 0;
    for (const auto& [down, up] : holds) {
        int n = 0;
        // Each hold counts itself, so mostHeld is at least 1; keys at 0, 10 and 20 ms, each held
        // 25 ms, give 3.
        for (const auto& other : holds) n += other.first <= down && down < other.second;
        mostHeld = std::max(mostHeld, n);
    }
    EXPECT_LE(t.app.deepestNesting, 4 + mostHeld);
    if (b.everyLetterJudged) {
        EXPECT_EQ(t.app.state.correctCount + t.app.state.wrongCount, lettersPressed) << "every answer judged";
    }
    const auto& s = t.app.state;
    EXPECT_TRUE(s.inputReady && s.soundReady && s.navReady && s.chordReady);
}

// The first two bursts leave at least 66 ms between letters, longer than any hold, so they can
// demand a judgement for each letter.
INSTANTIATE_TEST_SUITE_P(Bursts, KeyBurst,
                         ::testing::Values(Burst{"letters12PerSecondFor4s", 48, 4'000, true, true},
                                           Burst{"letters15PerSecondFor10s", 150, 10'000, true, true},
                                           Burst{"any600In4s", 600, 4'000, false, false},
                                           Burst{"letters100PerSecondFor6s", 600, 6'000, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
