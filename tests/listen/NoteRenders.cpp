// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteRenders.h"

#include "SynthRender.h"
#include "drill/QuestionSets.h"
#include "listen/MicrophoneJudge.h"
#include "listen/PitchDetector.h"
#include "listen/PitchScale.h"

#include <cmath>
#include <numbers>
#include <random>
#include <set>

namespace lirabel::test {
namespace {

constexpr int leadInMs = 150; // the room before the note: the listener learns its floor here
constexpr int holdMs = 600;
constexpr int tailMs = 800; // long enough for the release and the reverb to fall away
constexpr int gapMs = 1000;

// One row of the render table. `rows` is a span, so it only views the question rows and does not
// own them.
struct Staff {
    const char* name;
    const char* instrument;
    int programme;
    std::span<const QuestionRow> rows;
};

// MIDI short messages packed into one word: status in the low byte, then the data bytes in bits 8
// to 15 and 16 to 23, on the first channel. Programme 56 gives 0x38C0; `noteOn(60)` gives
// 0x7F3C90, velocity 127 on top.
std::uint32_t programmeChange(int programme) {
    return 0xC0u | static_cast<std::uint32_t>(programme) << 8;
}
std::uint32_t noteOn(int note) {
    return 0x90u | static_cast<std::uint32_t>(note) << 8 | 127u << 16;
}
std::uint32_t noteOff(int note) {
    return 0x80u | static_cast<std::uint32_t>(note) << 8 | 127u << 16;
}
// Controller 120 cuts sounding voices at once, where a note off would let them run through their
// release.
constexpr std::uint32_t allSoundOff = 0xB0u | 120u << 8;

// RBJ peaking equaliser: +gainDb at `hz`, a band of about an octave's sixth wide at q = 4.
std::vector<float> peak(const std::vector<float>& x, double hz, double gainDb, double q) {
    // Divided by 40, not 20, because A enters both numerator and denominator and the gain at `hz`
    // is A squared: 12 dB gives A of about 2 and a gain of about 4.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * hz / SynthRender::rate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double b0 = 1 + alpha * A, b1 = -2 * std::cos(w0), b2 = 1 - alpha * A;
    const double a0 = 1 + alpha / A, a1 = -2 * std::cos(w0), a2 = 1 - alpha / A;
    std::vector<float> y(x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double out = (b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        // The older value moves down before the newer one is overwritten. `y1` keeps the unrounded
        // double, so float rounding never feeds back into the filter.
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = out;
        y[i] = static_cast<float>(out);
    }
    return y;
}

} // namespace

const char* conditionName(Condition c) {
    switch (c) {
    case Condition::clean: return "clean";
    case Condition::noisy: return "noise at 20 dB SNR";
    case Condition::strongHarmonic: return "2nd harmonic +12 dB";
    }
    return "?";
}

// One clip for each distinct note of each staff, all cut from a single growing render; empty when
// the synth is not available.
std::vector<RenderedNote> renderStaffRanges() {
    std::vector<RenderedNote> out;
    SynthRender synth;
    if (!synth.available()) return out;
    const Staff staffs[] = {
        {"treble", "piano", 0, pianoTrebleRows()}, {"bass", "piano", 0, pianoBassRows()},
        {"trumpet", "trumpet", 56, trumpetRows()}, {"bugle", "trumpet", 56, bugleRows()},
        {"flute", "flute", 73, fluteRows()},
    };
    for (const Staff& staff : staffs) {
        synth.send(programmeChange(staff.programme));
        // The set drops semitones that several rows share and gives the notes in ascending order.
        // Semitones count from MIDI note 60, so -3 is note 57.
        std::set<int> notes;
        for (const QuestionRow& row : staff.rows) notes.insert(60 + row.semitone);
        for (int note : notes) {
            // The last note's release and the reverb's tail die away before the clip begins.
            synth.send(allSoundOff);
            synth.render(gapMs);
            // The value `render` returns is used as the index where its new samples begin, so each
            // message must be sent before the block it is to affect.
            const std::size_t start = synth.render(leadInMs);
            synth.send(noteOn(note));
            const std::size_t on = synth.render(holdMs);
            synth.send(noteOff(note));
            const std::size_t off = synth.render(tailMs);
            const auto& all = synth.samples();
            // The clip runs from the lead-in to the end of the tail, 1550 ms, with onset and
            // release counted from the clip's own start: 150 ms and 750 ms in.
            out.push_back({staff.name, staff.instrument, note,
                           std::vector<float>(all.begin() + static_cast<std::ptrdiff_t>(start), all.end()),
                           on - start, off - start});
        }
    }
    return out;
}

std::vector<float> heardAs(const RenderedNote& note, Condition condition) {
    switch (condition) {
    case Condition::clean: return note.samples;
    case Condition::noisy: {
        // Measured over the held part only, since the quiet lead-in and the tail would pull the
        // level down.
        const double level = rms(note.samples, note.onsetSample, note.offSample - note.onsetSample);
        // Seeded from the note and the length of the instrument's name, so a given clip gets the
        // same noise on every run.
        std::mt19937 random(static_cast<unsigned>(note.note * 7919 + note.instrument.size()));
        // A tenth of the note's RMS is 20 dB below it, as white noise's RMS equals its deviation.
        std::normal_distribution<double> white(0.0, level / 10.0);
        std::vector<float> out = note.samples;
        for (float& s : out) s = static_cast<float>(s + white(random));
        return out;
    }
    case Condition::strongHarmonic:
        return peak(note.samples, 2.0 * listen::hzFromMidi(note.note, 440.0), 12.0, 4.0);
    }
    return note.samples;
}

ListenOutcome listenTo(const std::vector<float>& samples, std::optional<int> target,
                       const listen::RuleSetup& setup) {
    // The microphone's own path, with no program sound to mute.
    const listen::OwnSoundLog silent;
    listen::MicrophoneJudge judge(silent, setup);
    judge.setTarget(target);
    // The judge takes its reference in whole hertz, so a setup of 441.6 is heard at 442.
    judge.setReference(static_cast<int>(std::lround(setup.a4Hz)));
    ListenOutcome outcome;
    // Fed in pieces of 480 samples, the 10 ms a sound server typically hands over at once.
    constexpr std::size_t piece = 480;
    for (std::size_t i = 0; i < samples.size(); i += piece) {
        const auto n = std::min(piece, samples.size() - i);
        // The time stamp can stay 0 because it only places sound against the log, which is empty
        // here.
        for (const auto& event : judge.feed(std::span<const float>(samples).subspan(i, n), 0.0)) {
            if (event.kind == listen::RuleEvent::Kind::judged)
                outcome.judgements.push_back(event.judgement);
            else
                ++outcome.endings, outcome.endedAtMs.push_back(1000.0 * static_cast<double>(i + n) / 48000.0);
        }
    }
    return outcome;
}

} // namespace lirabel::test
