// SPDX-License-Identifier: GPL-3.0-or-later
// What the screen reader's texts add to each redraw of the window from its model: one sync with
// nothing changed (the common case: every event pump), and one with the staff and the counters
// changed (a step of the drill); and what putting the window's own interfaces in place adds to
// building the window's controls at start-up.

#include "core/Form.h"
#include "window/qt/Form1Accessibility.h"
#include "window/qt/Form1Controls.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

struct Window {
    Window() : controls(lirabel::window::buildForm1Controls(widget)), mark(&widget), heard(&widget) {
        access = std::make_unique<lirabel::window::Form1Accessibility>(
            widget, controls, mark, heard, [](lirabel::LabelButton) {},
            lirabel::window::Form1Accessibility::Choices{});
        form.image1.picture = 205;
        form.image2.picture = 102;
    }
    QWidget widget;
    lirabel::window::Form1Controls controls;
    QWidget mark, heard;
    lirabel::Form form;
    std::unique_ptr<lirabel::window::Form1Accessibility> access;
};

void BM_SyncUnchanged(benchmark::State& state) {
    Window w;
    w.access->sync(w.form);
    for (auto _ : state) w.access->sync(w.form);
}
BENCHMARK(BM_SyncUnchanged);

void BM_SyncAfterAStep(benchmark::State& state) {
    Window w;
    int step = 0;
    for (auto _ : state) {
        w.form.image1.picture = 205 + (step % 2);
        w.form.label2.text = std::to_string(step % 17) + "/17";
        ++step;
        w.access->sync(w.form);
    }
}
BENCHMARK(BM_SyncAfterAStep);

void BM_BuildControls(benchmark::State& state) {
    for (auto _ : state) {
        QWidget widget;
        benchmark::DoNotOptimize(lirabel::window::buildForm1Controls(widget));
    }
}
BENCHMARK(BM_BuildControls);

void BM_BuildControlsWithAccessibility(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Window());
}
BENCHMARK(BM_BuildControlsWithAccessibility);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
