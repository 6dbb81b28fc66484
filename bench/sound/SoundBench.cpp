// SPDX-License-Identifier: GPL-3.0-or-later
// The General MIDI synthesizer: how long it takes to start, how soon a note is heard, how much
// delay the audio buffer adds and what rendering one buffer costs.

#include "platform/fluidsynth/FluidSynthMidi.h"
#include "platform/fluidsynth/SynthSettings.h"
#include "sound/MidiMessages.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using lirabel::platform::FluidSynthMidi;
namespace synth = lirabel::platform::synth;
namespace midi = lirabel::midi;

FluidSynthMidi::Options offline() {
    FluidSynthMidi::Options o;
    o.offline = true;
    return o;
}

// Reading the soundfont and setting up the synthesizer, as the first device count does.
void BM_LoadSoundFontAndStartSynth(benchmark::State& state) {
    int devices = 0;
    for (auto _ : state) {
        FluidSynthMidi m(offline());
        devices = m.deviceCount();
        benchmark::DoNotOptimize(devices);
    }
    state.counters["devices"] = devices;
    if (devices == 0) state.SkipWithError("no General MIDI soundfont installed");
}
BENCHMARK(BM_LoadSoundFontAndStartSynth)->Unit(benchmark::kMillisecond);

// The whole start-up count on this machine, audio drivers included: with no sound server it is
// the time to give up.
void BM_DesktopDeviceCount(benchmark::State& state) {
    int devices = 0;
    for (auto _ : state) {
        FluidSynthMidi m;
        devices = m.deviceCount();
        benchmark::DoNotOptimize(devices);
    }
    state.counters["devices"] = devices;
}
BENCHMARK(BM_DesktopDeviceCount)->Unit(benchmark::kMillisecond);

// Frames from the note-on to the first sample above -60 dBFS, for middle C on each programme.
void BM_NoteOnToFirstAudibleFrame(benchmark::State& state) {
    const int program = static_cast<int>(state.range(0));
    constexpr int block = 16;
    constexpr float audible = 0.001f;
    std::vector<float> left(block), right(block);
    long frames = -1;
    std::optional<FluidSynthMidi> m;
    for (auto _ : state) {
        // A fresh synthesizer each time, so that every note starts from silence; only the
        // note-on and the rendering up to its first audible frame are timed.
        state.PauseTiming();
        m.reset();
        m.emplace(offline());
        const auto out = m->deviceCount() == 1 ? m->openDefault() : 0;
        m->shortMessage(out, midi::programChange(program));
        state.ResumeTiming();
        m->shortMessage(out, midi::noteOn(0));
        frames = -1;
        for (long at = 0; frames < 0 && at < 48000 && m->renderFrames(left.data(), right.data(), block);
             at += block)
            for (int i = 0; i < block; ++i)
                if (std::fabs(left[static_cast<std::size_t>(i)]) > audible ||
                    std::fabs(right[static_cast<std::size_t>(i)]) > audible) {
                    frames = at + i;
                    break;
                }
    }
    if (frames < 0) {
        state.SkipWithError("no sound rendered");
        return;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["ms"] = 1000.0 * static_cast<double>(frames) / synth::sampleRate;
}
// A fixed number of runs: each one loads the soundfont afresh, untimed.
BENCHMARK(BM_NoteOnToFirstAudibleFrame)
    ->Arg(midi::piano)
    ->Arg(midi::trumpet)
    ->Arg(midi::flute)
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

// One audio period with a note sounding: the work of the audio thread each time the device asks
// for more, averaged over the first second of a note (struck again every second, as a piano note
// would otherwise fade to nothing). periodMs is the budget it must stay well under; latencyMs is
// what the whole buffer (period × periods) adds between a key and the loudspeaker.
void BM_RenderOnePeriod(benchmark::State& state) {
    FluidSynthMidi m(offline());
    const auto out = m.deviceCount() == 1 ? m.openDefault() : 0;
    m.shortMessage(out, midi::programChange(static_cast<int>(state.range(0))));
    m.shortMessage(out, midi::noteOn(0));
    std::vector<float> left(synth::periodSize), right(synth::periodSize);
    const int periodsPerSecond = static_cast<int>(synth::sampleRate) / synth::periodSize;
    int rendered = 0;
    for (auto _ : state) {
        if (++rendered % periodsPerSecond == 0) {
            m.shortMessage(out, midi::noteOff(0));
            m.shortMessage(out, midi::noteOn(0));
        }
        if (!m.renderFrames(left.data(), right.data(), synth::periodSize)) {
            state.SkipWithError("no synthesizer");
            break;
        }
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["periodFrames"] = synth::periodSize;
    state.counters["periods"] = synth::periods;
    state.counters["periodMs"] = 1000.0 * synth::periodSize / synth::sampleRate;
    state.counters["latencyMs"] = 1000.0 * synth::latencySeconds();
}
BENCHMARK(BM_RenderOnePeriod)
    ->Arg(midi::piano)
    ->Arg(midi::trumpet)
    ->Arg(midi::flute)
    ->Unit(benchmark::kMicrosecond);

} // namespace
