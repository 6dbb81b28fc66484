// SPDX-License-Identifier: GPL-3.0-or-later
// From a note-on to the first block rendered for the sound server: while the stream runs, and from
// a corked stream after a silence. Add the synthesizer's own onset (lirabel_sound_bench,
// BM_NoteOnToFirstAudibleFrame) and the key to note-on time (bench_commands_key_to_note) for the
// whole way from a key to sound at the server.
//
// Needs a sound server: PULSE_SERVER names it (bench/sound/measure-sound.py starts a private one
// with a null output and records its monitor, as a listener would keep it awake).

#include "platform/audio/PulseOutput.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using lirabel::platform::OpenOutcome;
using lirabel::platform::PulseOutput;
using lirabel::platform::StreamState;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Stamp {
    std::atomic<bool> armed{false};
    std::atomic<bool> sounding{false};
    std::atomic<Clock::rep> rendered{0};
    std::atomic<int> outcome{-1};
};

std::unique_ptr<PulseOutput> openOutput(Stamp& stamp, benchmark::State& state) {
    const char* server = std::getenv("PULSE_SERVER");
    if (!server) {
        state.SkipWithError("PULSE_SERVER names no sound server");
        return nullptr;
    }
    PulseOutput::Options o;
    o.server = server;
    o.timing.idleMs = 200; // the idle rule as in the program, with a shorter wait to keep runs short
    auto out = PulseOutput::start(
        o,
        [&stamp](float* buffer, int frames) {
            for (int i = 0; i < 2 * frames; ++i) buffer[i] = 0.0f;
            if (stamp.armed.exchange(false)) stamp.rendered = Clock::now().time_since_epoch().count();
            return stamp.sounding.load();
        },
        [&stamp](OpenOutcome outcome) { stamp.outcome = static_cast<int>(outcome); });
    for (int i = 0; i < 400 && stamp.outcome < 0; ++i) std::this_thread::sleep_for(5ms);
    if (!out || stamp.outcome != static_cast<int>(OpenOutcome::opened)) {
        state.SkipWithError("the sound server did not open a stream");
        return nullptr;
    }
    return out;
}

// Seconds from the note-on to the first block rendered after it; negative when none came within
// two seconds.
double noteToBlock(PulseOutput& out, Stamp& stamp) {
    stamp.rendered = 0;
    const auto t0 = Clock::now();
    stamp.armed = true;
    out.noteOn();
    while (stamp.rendered == 0) {
        if (Clock::now() - t0 > 2s) return -1.0;
        std::this_thread::sleep_for(50us);
    }
    return std::chrono::duration<double>(Clock::duration(stamp.rendered.load()) - t0.time_since_epoch())
        .count();
}

void BM_NoteOnToServer_Running(benchmark::State& state) {
    Stamp stamp;
    auto out = openOutput(stamp, state);
    if (!out) return;
    stamp.sounding = true; // a voice rings on: the stream keeps running
    out->noteOn();
    std::this_thread::sleep_for(100ms);
    for (auto _ : state) {
        // A random point within the block period, as a key press falls.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + 397 * (state.iterations() % 13)));
        const double t = noteToBlock(*out, stamp);
        if (t < 0) {
            state.SkipWithError("no block was asked for");
            break;
        }
        state.SetIterationTime(t);
    }
}
BENCHMARK(BM_NoteOnToServer_Running)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_NoteOnToServer_AfterSilence(benchmark::State& state) {
    Stamp stamp;
    auto out = openOutput(stamp, state);
    if (!out) return;
    for (auto _ : state) {
        stamp.sounding = false;
        while (out->state() != StreamState::corked) std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(50ms);
        stamp.sounding = true;
        const double t = noteToBlock(*out, stamp);
        if (t < 0) {
            state.SkipWithError("no block was asked for");
            break;
        }
        state.SetIterationTime(t);
    }
}
BENCHMARK(BM_NoteOnToServer_AfterSilence)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
