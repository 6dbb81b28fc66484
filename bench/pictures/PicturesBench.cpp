// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the picture catalogue: every picture drawn afresh (no cache) at a device pixel ratio
// given in tenths, one family at a time, and the kept pictures looked up again.

#include "pictures/Catalogue.h"
#include "pictures/PictureDrawing.h"
#include "pictures/Pictures.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace lirabel::pictures;

// Fonts need a QGuiApplication; offscreen unless the caller chose a platform.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "pictures_bench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() != nullptr) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv); // kept for the whole run
}

void drawIds(benchmark::State& state, bool (*wanted)(int)) {
    ensureApplication();
    const qreal ratio = state.range(0) / 10.0;
    std::vector<int> ids;
    for (int id : catalogueIds())
        if (wanted(id)) ids.push_back(id);
    for (int id : ids) benchmark::DoNotOptimize(drawPicture(id, ratio)); // outlines built once, outside
    for (auto _ : state)
        for (int id : ids) benchmark::DoNotOptimize(drawPicture(id, ratio));
    state.counters["pictures"] = double(ids.size());
    state.counters["per_picture"] = benchmark::Counter(
        double(ids.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DrawCatalogue(benchmark::State& state) {
    drawIds(state, [](int) { return true; });
}
void BM_DrawStaffAndClefs(benchmark::State& state) {
    drawIds(state, [](int id) { return id < 200; });
}
void BM_DrawNotes(benchmark::State& state) {
    drawIds(state, [](int id) { return id > 200 && id < 300; });
}
void BM_DrawSyllables(benchmark::State& state) {
    drawIds(state, [](int id) { return id >= 300 && id < 400; });
}
void BM_DrawFingerings(benchmark::State& state) {
    drawIds(state, [](int id) { return id >= 400; });
}

void BM_KeptCatalogue(benchmark::State& state) {
    ensureApplication();
    const qreal ratio = state.range(0) / 10.0;
    for (int id : catalogueIds()) benchmark::DoNotOptimize(picture(id, ratio).constBits());
    for (auto _ : state)
        for (int id : catalogueIds()) benchmark::DoNotOptimize(picture(id, ratio).constBits());
}

BENCHMARK(BM_DrawCatalogue)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawStaffAndClefs)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawNotes)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawSyllables)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFingerings)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeptCatalogue)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
