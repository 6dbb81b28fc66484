// SPDX-License-Identifier: GPL-3.0-or-later
// Listening: how long after a played note begins it is judged, over every note of every staff's
// range as the synthesizer plays it (median and p90 per instrument and condition, from the note-on
// in the signal, so the figure is the listener's own and not the machine's), and what listening
// costs in CPU per second of audio.

#include "ListeningCorpus.h"
#include "NoteRenders.h"
#include "listen/MicrophoneJudge.h"
#include "listen/PitchDetector.h"
#include "listen/PlayedNoteRule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

using namespace lirabel;

const std::vector<test::RenderedNote>& table() {
    static const std::vector<test::RenderedNote> notes = test::renderStaffRanges();
    return notes;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

void BM_OnsetToDecision(benchmark::State& state, const char* instrument, test::Condition condition) {
    if (table().empty()) {
        state.SkipWithError("no General MIDI soundfont installed");
        return;
    }
    std::vector<std::vector<float>> clips;
    std::vector<const test::RenderedNote*> notes;
    for (const auto& n : table())
        if (n.instrument == instrument) {
            clips.push_back(test::heardAs(n, condition));
            notes.push_back(&n);
        }
    std::vector<double> delays;
    int right = 0;
    double audioSeconds = 0.0;
    for (auto _ : state) {
        delays.clear();
        right = 0;
        audioSeconds = 0.0;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const auto outcome = test::listenTo(clips[i], notes[i]->note);
            audioSeconds += static_cast<double>(clips[i].size()) / 48000.0;
            if (outcome.judgements.empty()) continue;
            const auto& j = outcome.judgements.front();
            right += j.accepted;
            delays.push_back(j.decidedMs - 1000.0 * static_cast<double>(notes[i]->onsetSample) / 48000.0);
        }
    }
    state.counters["notes"] = static_cast<double>(clips.size());
    state.counters["right"] = right;
    state.counters["median_ms"] = quantile(delays, 0.5);
    state.counters["p90_ms"] = quantile(delays, 0.9);
    state.counters["max_ms"] = quantile(delays, 1.0);
    state.counters["audio_s"] = audioSeconds;
}

#define LISTEN_CASE(instrument, condition)                                                                   \
    BENCHMARK_CAPTURE(BM_OnsetToDecision, instrument##_##condition, #instrument, test::Condition::condition) \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(1)
LISTEN_CASE(piano, clean);
LISTEN_CASE(piano, noisy);
LISTEN_CASE(piano, strongHarmonic);
LISTEN_CASE(trumpet, clean);
LISTEN_CASE(trumpet, noisy);
LISTEN_CASE(trumpet, strongHarmonic);
LISTEN_CASE(flute, clean);
LISTEN_CASE(flute, noisy);
LISTEN_CASE(flute, strongHarmonic);

// The same over the sampled corpus (a larger soundfont's piano, trumpet and flute), in tune and 30
// cents either way: the out-of-tune notes are the slow end of the figure.
void BM_SampledOnsetToDecision(benchmark::State& state, const char* instrument, bool inTune) {
    if (test::sampledClips().empty()) {
        state.SkipWithError("the sampled GM soundfont is not installed");
        return;
    }
    std::vector<const test::CorpusClip*> clips;
    for (const auto& c : test::sampledClips())
        if (c.instrument == instrument && (c.name.find("cents") == std::string::npos) == inTune)
            clips.push_back(&c);
    std::vector<double> delays;
    int right = 0;
    for (auto _ : state) {
        delays.clear();
        right = 0;
        for (const test::CorpusClip* c : clips) {
            const auto outcome = test::listenTo(c->samples, *c->note);
            if (outcome.judgements.empty()) continue;
            const auto& j = outcome.judgements.front();
            right += j.accepted && outcome.judgements.size() == 1;
            delays.push_back(j.decidedMs - c->onsetMs);
        }
    }
    state.counters["notes"] = static_cast<double>(clips.size());
    state.counters["right"] = right;
    state.counters["median_ms"] = quantile(delays, 0.5);
    state.counters["p90_ms"] = quantile(delays, 0.9);
    state.counters["max_ms"] = quantile(delays, 1.0);
}

#define SAMPLED_CASE(instrument)                                                                             \
    BENCHMARK_CAPTURE(BM_SampledOnsetToDecision, instrument##_in_tune, #instrument, true)                    \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(1);                                                                                     \
    BENCHMARK_CAPTURE(BM_SampledOnsetToDecision, instrument##_30_cents_off, #instrument, false)              \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(1)
SAMPLED_CASE(piano);
SAMPLED_CASE(trumpet);
SAMPLED_CASE(flute);

// One second of microphone input through the detector and the rule, in the 10 ms pieces a sound
// server hands over: a note, its end, and the room's noise. The time per iteration is the cost of a
// second of listening; core_percent says it as a share of one core.
void BM_ListenOneSecond(benchmark::State& state) {
    std::vector<float> second(48000);
    std::mt19937 random(18);
    std::normal_distribution<double> room(0.0, 0.003);
    for (std::size_t i = 0; i < second.size(); ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        const double note = t < 0.6 ? 0.3 * std::sin(2.0 * std::numbers::pi * 466.16 * t) : 0.0;
        second[i] = static_cast<float>(note + room(random));
    }
    // The microphone's own path: pitch is worked out only while a note is being decided.
    const listen::OwnSoundLog silent;
    listen::MicrophoneJudge judge(silent);
    judge.setTarget(70);
    std::size_t events = 0;
    double at = 0.0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < second.size(); i += 480)
            events += judge.feed(std::span<const float>(second).subspan(i, 480), at += 10.0).size();
        benchmark::DoNotOptimize(events);
    }
    // Inverted rate: the time taken divided by (iterations / 100), percent of a core per second.
    state.counters["core_percent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListenOneSecond)->Unit(benchmark::kMillisecond);

} // namespace
