// SPDX-License-Identifier: GPL-3.0-or-later
// What missed notes asked again cost a key's handling, side by side with the choice off: the same
// letters, a wrong and then the right one for every question, each key-down judged, its lamp lit
// and the move-on done, on the fake platform in virtual time (so only the work of the handling is
// measured, none of the waits). With the choice on every miss joins the list and comes back, so the
// list stays as full as a struggling learner keeps it.
//
// BM_ScheduleCalls isolates the schedule's own work per answer (a judgement and a step) on a list
// holding every note of the largest set.

#include "FakePlatform.h"
#include "commands/Dispatch.h"
#include "drill/MissedNotes.h"
#include "options/PracticeChoices.h"

#include <benchmark/benchmark.h>

namespace lirabel {
namespace {

void BM_LetterAnswers(benchmark::State& state) {
    const bool missedAgain = state.range(0) != 0;
    test::TestApp t;
    t.profile.set("Config", "Check4", "0");
    t.profile.set("Config", "Check5", "0");
    t.load();
    if (missedAgain) chooseMissedAgain(t.app, true);
    auto press = [&](int code) {
        const auto at = t.events.now() + 20;
        t.events.holdKey(code, at, at + 40);
        t.events.runUntilIdle();
    };
    press(key::right);
    long keys = 0;
    for (auto _ : state) {
        const int letter = currentRow(t.app).letterCode;
        press(letter == key::letterC ? key::letterD : key::letterC);
        press(letter);
        keys += 2;
    }
    state.SetItemsProcessed(keys);
    state.counters["missed"] = static_cast<double>(t.app.state.missed.notes.size());
}
BENCHMARK(BM_LetterAnswers)->ArgName("missedAgain")->Arg(0)->Arg(1);

void BM_ScheduleCalls(benchmark::State& state) {
    MissedNotes missed;
    for (int i = 0; i < tableSlots - 1; ++i) {
        missed.shown = i;
        noteMissedAnswer(missed, {200 + i, 65, 301, i, 0}, false);
    }
    const QuestionRow asked{200 + tableSlots / 2, 65, 301, tableSlots / 2, 0}; // one of the listed notes
    bool correct = false;
    for (auto _ : state) {
        noteMissedAnswer(missed, asked, correct);
        correct = !correct;
        benchmark::DoNotOptimize(takeDueReturn(missed, true));
    }
    state.counters["listed"] = static_cast<double>(missed.notes.size());
}
BENCHMARK(BM_ScheduleCalls);

} // namespace
} // namespace lirabel
