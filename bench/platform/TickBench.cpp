// SPDX-License-Identifier: GPL-3.0-or-later
// What the event seam adds to one 50 ms tick of a command loop on an idle window: the pump and the
// polls that follow the wait. Run under X11 (live queries) and under QT_QPA_PLATFORM=offscreen
// (tracked state); the label says which.

#include "platform/qt/QtEventPlatform.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

namespace {

using lirabel::platform::QtEventPlatform;

QtEventPlatform* platform = nullptr;
std::string label;

// The polls of one tick of the navigation hold and a letter answer: the own key, the left button,
// Space, Right, Left, and the seven letters C to B.
constexpr std::array<int, 12> tickPolls{39, 1, 32, 39, 37, 67, 68, 69, 70, 71, 65, 66};

constexpr double tickSeconds = 0.050;

// Runs `tick` for every iteration and reports its mean wall time as a percentage of the tick.
template <typename Tick>
void measureTicks(benchmark::State& state, Tick tick) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) tick();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetLabel(label);
    if (state.iterations() > 0) {
        state.counters["pct_of_50ms_tick"] =
            100.0 * elapsed.count() / static_cast<double>(state.iterations()) / tickSeconds;
    }
}

void pollAll() {
    for (const int code : tickPolls) benchmark::DoNotOptimize(platform->keyIsDown(code));
}

void BM_PumpAndPolls(benchmark::State& state) {
    measureTicks(state, [] {
        platform->pumpEvents();
        pollAll();
    });
}
BENCHMARK(BM_PumpAndPolls)->UseRealTime();

void BM_PumpOnly(benchmark::State& state) {
    measureTicks(state, [] { platform->pumpEvents(); });
}
BENCHMARK(BM_PumpOnly)->UseRealTime();

// A wait of 0 ms ends the instant without sleeping, so the first poll asks the server again.
void BM_PollsOfOneInstant(benchmark::State& state) {
    measureTicks(state, [] {
        platform->waitMs(0);
        pollAll();
    });
}
BENCHMARK(BM_PollsOfOneInstant)->UseRealTime();

void BM_RepeatedPollSameInstant(benchmark::State& state) {
    platform->waitMs(0);
    for (auto _ : state) benchmark::DoNotOptimize(platform->keyIsDown(67));
    state.SetLabel(label);
}
BENCHMARK(BM_RepeatedPollSameInstant);

class IdleWindow final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    }
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QtEventPlatform events;
    platform = &events;
    label = QGuiApplication::platformName().toStdString() + (events.liveQueries() ? " live" : " tracked");

    IdleWindow window;
    window.resize(640, 480);
    window.show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!window.isExposed() && std::chrono::steady_clock::now() < deadline) {
        events.pumpEvents();
        events.waitMs(5);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
