// SPDX-License-Identifier: GPL-3.0-or-later
// What answer times cost a key's handling, side by side with the choice off: a right letter for
// every question, each key-down judged, its lamp lit and the move-on done, on the fake platform in
// virtual time (so only the work of the handling is measured, none of the waits). With the choice
// on each question gets its first frame before its answer, so every answer is timed and every
// wrap draws up its summary.
//
// BM_SummaryOfAPass isolates the wrap's summary of the largest set.

#include "FakePlatform.h"
#include "commands/Dispatch.h"
#include "drill/AnswerTimes.h"
#include "options/PracticeChoices.h"

#include <benchmark/benchmark.h>

namespace lirabel {
namespace {

void BM_LetterAnswers(benchmark::State& state) {
    const bool answerTimes = state.range(0) != 0;
    test::TestApp t;
    t.profile.set("Config", "Check4", "0");
    t.profile.set("Config", "Check5", "0");
    t.load();
    if (answerTimes) chooseAnswerTimes(t.app, true);
    auto press = [&](int code) {
        const auto at = t.events.now() + 20;
        t.events.holdKey(code, at, at + 40);
        t.events.runUntilIdle();
    };
    press(key::right);
    long keys = 0, wraps = 0;
    for (auto _ : state) {
        if (answerTimes) questionPresented(t.app.state.timing, t.events.now());
        press(currentRow(t.app).letterCode);
        wraps += t.app.form.answerSummary.has_value() ? 1 : 0;
        t.app.form.answerSummary.reset();
        ++keys;
    }
    state.SetItemsProcessed(keys);
    state.counters["wraps"] = static_cast<double>(wraps);
}
BENCHMARK(BM_LetterAnswers)->ArgName("answerTimes")->Arg(0)->Arg(1);

void BM_SummaryOfAPass(benchmark::State& state) {
    std::vector<TimedAnswer> pass;
    for (int i = 0; i < tableSlots - 1; ++i) pass.push_back({{200 + i, 65, 301, i, 0}, (i * 7919) % 2000});
    for (auto _ : state) benchmark::DoNotOptimize(summarizeAnswerTimes(pass));
    state.counters["answers"] = static_cast<double>(pass.size());
}
BENCHMARK(BM_SummaryOfAPass);

} // namespace
} // namespace lirabel
