// SPDX-License-Identifier: GPL-3.0-or-later
// The latency a player hears: from a Right key press reaching the main window to the note-on of
// the next question leaving the sound output. The press goes in through the window system entry
// point (QTest's synchronous key event on the QWindow), so it passes the application-wide key
// preview, the dispatcher and the Next command exactly as a real press does. The output is a
// back end of our own that stamps the first note-on it is handed.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM names another one (xcb under Xvfb, for
// comparison with live key-state queries).

#include "FakePlatform.h"
#include "core/Lirabel.h"
#include "options/StartupShutdown.h"
#include "platform/MidiBackend.h"
#include "platform/qt/QtEventPlatform.h"
#include "window/qt/Form1.h"
#include "window/qt/WindowFonts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using lirabel::platform::MidiHandle;

// One output that remembers when the first note-on arrived after being armed, and then lets the
// key go: the release is posted to the window, so it is picked up by the command's next pump just
// as a player's key-up would be while the note sounds.
class StampingMidi final : public lirabel::platform::MidiBackend {
public:
    int deviceCount() override { return 1; }
    MidiHandle openDefault() override { return 1; }
    void close(MidiHandle) override {}

    void shortMessage(MidiHandle out, std::uint32_t message) override {
        if (out == 0 || !armed_ || (message & 0xFFu) != 0x90u) return;
        armed_ = false;
        noteOnAt_ = Clock::now();
        if (releaseTo_ != nullptr) {
            QCoreApplication::postEvent(releaseTo_,
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
        }
    }

    void arm(QWindow* releaseTo) {
        armed_ = true;
        noteOnAt_.reset();
        releaseTo_ = releaseTo;
    }
    std::optional<Clock::time_point> noteOnAt() const { return noteOnAt_; }

private:
    bool armed_ = false;
    std::optional<Clock::time_point> noteOnAt_;
    QWindow* releaseTo_ = nullptr;
};

// The program's wiring with the platform seams other than events and sound replaced by fakes.
struct Harness {
    lirabel::platform::QtEventPlatform events;
    StampingMidi midi;
    lirabel::test::MemoryProfile profile;
    lirabel::test::FakePlacement placement;
    // Varied draws so consecutive questions sound different notes.
    lirabel::test::ScriptedRandom random{{0.13, 0.71, 0.42, 0.97, 0.05, 0.58, 0.29, 0.84}};
    lirabel::Lirabel app{lirabel::Services{events, midi, profile, placement, random}};
    std::optional<lirabel::window::Form1> form1;

    Harness() {
        // Sound each new question on its own; no note shown with it.
        profile.set("Config", "Check4", "1");
        profile.set("Config", "Check5", "0");
        // LIRABEL_BENCH_MISSED_AGAIN=1: missed notes again ticked, its list holding every note of
        // the set (none due, so each press still steps to a set question), for a side-by-side run.
        const bool missedAgain = qEnvironmentVariableIntValue("LIRABEL_BENCH_MISSED_AGAIN") == 1;
        if (missedAgain) profile.set("Practice", "MissedAgain", "1");
        // LIRABEL_BENCH_ANSWER_TIMES=1: answer times ticked, each key stamped and mapped and each
        // new question's first frame taken, for a side-by-side run.
        if (qEnvironmentVariableIntValue("LIRABEL_BENCH_ANSWER_TIMES") == 1)
            profile.set("Practice", "AnswerTimes", "1");
        form1.emplace(app, &events);
        events.setBeforePump([this] { form1->syncFromModel(); });
        lirabel::formLoad(app);
        if (missedAgain)
            for (int q = 1; q <= app.state.questionCount; ++q)
                app.state.missed.notes.push_back({lirabel::rowOf(app.state.table, q), 0, INT64_MAX / 2});
        form1->syncFromModel();
        // The fake placement shows nothing; the window must be on screen to have its QWindow.
        form1->show();
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        while (!form1->windowHandle()->isExposed() && Clock::now() < deadline) {
            events.pumpEvents();
            events.waitMs(5);
        }
    }
    ~Harness() { events.setBeforePump({}); }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    QWindow* window() { return form1->windowHandle(); }
};

Harness* harness = nullptr;
std::string label;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

// One Right press per iteration; the iteration's time is the note-on stamp minus the moment the
// press was handed to the window system. The command then holds the note for its minimum ticks
// and returns once the posted release has been seen; that part is not timed.
void BM_RightKeyToNoteOn(benchmark::State& state) {
    Harness& h = *harness;
    std::vector<double> micros;
    for (auto _ : state) {
        const int before = h.app.state.currentQuestion;
        h.midi.arm(h.window());
        const auto t0 = Clock::now();
        QTest::keyPress(h.window(), Qt::Key_Right);
        const auto on = h.midi.noteOnAt();
        // A press the preview or the command's gates swallowed would time nothing real.
        if (!on || h.app.state.currentQuestion == before || !h.app.state.inputReady) {
            state.SkipWithError("the press did not step to a sounded question");
            break;
        }
        const std::chrono::duration<double> took = *on - t0;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
        // Anything the key-up left behind (posted repaints) is drained outside the timed part.
        h.events.pumpEvents();
    }
    state.SetLabel(label);
    state.counters["min_us"] = percentile(micros, 0);
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p90_us"] = percentile(micros, 0.9);
    state.counters["max_us"] = percentile(micros, 1);
}
BENCHMARK(BM_RightKeyToNoteOn)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// The polls of one tick of the navigation hold and a letter answer: the own key, the left button,
// Space, Right, Left, and the seven letters C to B.
constexpr std::array<int, 12> tickPolls{39, 1, 32, 39, 37, 67, 68, 69, 70, 71, 65, 66};

// One idle tick on the loaded main window: the pump (with its model sync) and the polls after it.
void BM_IdleTickPumpAndPolls(benchmark::State& state) {
    Harness& h = *harness;
    for (auto _ : state) {
        h.events.pumpEvents();
        for (const int code : tickPolls) benchmark::DoNotOptimize(h.events.keyIsDown(code));
    }
    state.SetLabel(label);
}
BENCHMARK(BM_IdleTickPumpAndPolls)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // A benchmark needs no screen; a platform given from outside still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    lirabel::window::installWindowFonts();
    Harness h;
    harness = &h;
    label = QGuiApplication::platformName().toStdString() + (h.events.liveQueries() ? " live" : " tracked") +
            (h.app.form.practice.missedAgain ? " missed-again" : "");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lirabel::formUnload(h.app);
    return 0;
}
