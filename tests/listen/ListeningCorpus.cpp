// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListeningCorpus.h"

#include "SynthRender.h"
#include "drill/QuestionSets.h"
#include "listen/PitchScale.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>

namespace lirabel::test {
namespace {

constexpr double rate = SynthRender::rate;
constexpr double twoPi = 2.0 * std::numbers::pi;
const char* const sampledFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

std::size_t samplesIn(double ms) {
    return static_cast<std::size_t>(ms * rate / 1000.0);
}

// ---- sampled instruments --------------------------------------------------------------------

constexpr int gapMs = 1000; // the last note's release and reverb die away
constexpr int leadInMs = 150;
constexpr int holdMs = 700;
constexpr int tailMs = 800;

std::uint32_t programmeChange(int programme) {
    return 0xC0u | static_cast<std::uint32_t>(programme) << 8;
}
std::uint32_t noteOn(int note) {
    return 0x90u | static_cast<std::uint32_t>(note) << 8 | 100u << 16;
}
std::uint32_t noteOff(int note) {
    return 0x80u | static_cast<std::uint32_t>(note) << 8 | 64u << 16;
}
// The bend wheel at `cents`, over the synthesizer's default range of two semitones either way.
std::uint32_t bend(int cents) {
    const auto value = static_cast<std::uint32_t>(8192 + std::lround(cents / 200.0 * 8192.0));
    return 0xE0u | (value & 0x7Fu) << 8 | (value >> 7) << 16;
}
constexpr std::uint32_t allSoundOff = 0xB0u | 120u << 8;

struct Instrument {
    const char* name;
    int programme;
    std::vector<std::span<const QuestionRow>> staffs; // every staff it plays, at sounding pitch
};

std::vector<CorpusClip> renderSampled() {
    std::vector<CorpusClip> out;
    if (!soundFontInstalled()) return out;
    SynthRender synth({sampledFont});
    if (!synth.available()) return out;
    const Instrument instruments[] = {
        {"piano", 0, {pianoTrebleRows(), pianoBassRows()}},
        {"trumpet", 56, {trumpetRows(), bugleRows()}},
        {"flute", 73, {fluteRows()}},
    };
    for (const Instrument& instrument : instruments) {
        synth.send(programmeChange(instrument.programme));
        // One row per sounding pitch: the staffs and spellings that share it are one.
        std::set<int> notes;
        for (const auto& rows : instrument.staffs)
            for (const QuestionRow& row : rows) notes.insert(60 + row.semitone);
        for (const int note : notes)
            for (const int cents : {0, 30, -30}) {
                synth.send(allSoundOff);
                synth.send(bend(cents));
                synth.render(gapMs);
                const std::size_t start = synth.render(leadInMs);
                synth.send(noteOn(note));
                synth.render(holdMs);
                synth.send(noteOff(note));
                synth.render(tailMs);
                std::string name = std::string(instrument.name) + " " + std::to_string(note);
                if (cents != 0) name += (cents > 0 ? " +" : " ") + std::to_string(cents) + " cents";
                const auto& all = synth.samples();
                out.push_back(
                    {name, instrument.name,
                     std::vector<float>(all.begin() + static_cast<std::ptrdiff_t>(start), all.end()), note,
                     static_cast<double>(leadInMs), true});
            }
        synth.send(bend(0));
    }
    return out;
}

// A room's noise at `level` RMS: mostly low, white noise through a gentle low pass, with a little
// hiss.
std::vector<float> withRoomNoise(const std::vector<float>& samples, double level, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> white(0.0, 1.0);
    std::vector<double> noise(samples.size());
    double low = 0.0, sum = 0.0;
    const double pole = std::exp(-twoPi * 300.0 / rate);
    for (double& s : noise) {
        const double w = white(random);
        low = pole * low + (1.0 - pole) * w;
        s = 8.0 * low + 0.2 * w;
        sum += s * s;
    }
    const double scale = level / std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, noise.size())));
    std::vector<float> out = samples;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(out[i] + scale * noise[i]);
    return out;
}

// ---- made sounds ----------------------------------------------------------------------------

// A harmonic tone whose pitch (fractional MIDI note) and loudness follow the given curves over
// `lengthMs`, after madeLeadMs of silence and followed by 500 ms of it.
template <class Pitch, class Envelope>
std::vector<float> tone(double lengthMs, const std::vector<double>& harmonics, Pitch pitchAt,
                        Envelope envelopeAt, double phaseStep = 0.4) {
    std::vector<float> out(samplesIn(madeLeadMs + lengthMs + 500.0), 0.0f);
    double norm = 0.0;
    for (double a : harmonics) norm += a;
    double phase = 0.0; // of the fundamental, so that a gliding pitch stays continuous
    const std::size_t first = samplesIn(madeLeadMs), n = samplesIn(lengthMs);
    for (std::size_t i = 0; i < n; ++i) {
        const double ms = 1000.0 * static_cast<double>(i) / rate;
        phase += twoPi * listen::hzFromMidi(pitchAt(ms), 440.0) / rate;
        double s = 0.0;
        for (std::size_t k = 0; k < harmonics.size(); ++k)
            s += harmonics[k] *
                 std::sin(static_cast<double>(k + 1) * phase + phaseStep * static_cast<double>(k));
        out[first + i] = static_cast<float>(0.3 * envelopeAt(ms, lengthMs) * s / norm);
    }
    return out;
}

// Up in 10 ms, down in the last 40.
double held(double ms, double lengthMs) {
    return std::min({1.0, ms / 10.0, (lengthMs - ms) / 40.0});
}
// Struck: up in 5 ms, then 40 dB down over the length, as a low piano or bass string.
double decaying(double ms, double lengthMs) {
    return std::min({1.0, ms / 5.0, (lengthMs - ms) / 40.0}) * std::pow(10.0, -2.0 * ms / lengthMs);
}

// A vowel's source: harmonics falling off as 1/k, lifted near two formants.
std::vector<double> vowel(double f0, double f1, double f2) {
    std::vector<double> h;
    for (int k = 1; k * f0 < 4000.0; ++k) {
        const double f = k * f0;
        h.push_back((1.0 + 4.0 * std::exp(-std::pow((f - f1) / 120.0, 2)) +
                     3.0 * std::exp(-std::pow((f - f2) / 180.0, 2))) /
                    k);
    }
    return h;
}

const std::vector<double> strongFundamental = {1.0, 0.5, 0.35, 0.25, 0.15};
const std::vector<double> weakFundamental = {0.2, 1.0, 0.8, 0.5, 0.3};

void addNotes(std::vector<CorpusClip>& out) {
    const auto add = [&](std::string kind, int note, std::vector<float> samples) {
        out.push_back({kind + " " + std::to_string(note), kind, std::move(samples), note, madeLeadMs, false});
    };
    // The low register, where one period is longer than the detector's hop.
    for (const int note : {31, 32, 33, 34, 35, 36, 38, 40, 41, 43}) {
        add("steady", note,
            tone(
                1500.0, strongFundamental, [=](double) { return note; }, held));
        add("decaying", note,
            tone(
                1200.0, strongFundamental, [=](double) { return note; }, decaying));
    }
    // Where a period is a little longer than a hop, tones whose power comes in a pulse once a
    // period (a reed's or a bowed string's) or lies in the odd partials (a clarinet's).
    std::vector<double> pulse(30, 1.0), odd;
    for (int k = 1; k <= 15; ++k) odd.push_back(k % 2 == 1 ? 1.0 / k : 0.0);
    for (int note = 47; note <= 54; ++note) {
        add("pulse-like", note,
            tone(
                1200.0, pulse, [=](double) { return note; }, held, 0.0));
        add("odd partials", note,
            tone(
                1200.0, odd, [=](double) { return note; }, held));
    }
    // Every register from G1 to C7.
    for (const int note : {31, 36, 43, 48, 55, 60, 67, 72, 79, 84, 91, 96}) {
        add("vibrato", note,
            tone(
                1000.0, strongFundamental,
                [=](double ms) { return note + 0.25 * std::sin(twoPi * 5.5 * ms / 1000.0); }, held));
        add("weak fundamental", note,
            tone(
                1000.0, weakFundamental, [=](double) { return note; }, held));
        add("30 cents sharp", note,
            tone(
                1000.0, strongFundamental, [=](double) { return note + 0.3; }, held));
        add("30 cents flat", note,
            tone(
                1000.0, strongFundamental, [=](double) { return note - 0.3; }, held));
    }
    // A wide vibrato from the very attack, as singers and wind players use: a flute's (a strong
    // fundamental, few partials) and a sung vowel's, swinging up first or down first.
    const std::vector<double> fluteLike = {1.0, 0.4, 0.15, 0.06};
    for (const double cents : {50.0, 70.0, 100.0})
        for (const double hz : {4.0, 5.5, 7.0}) {
            const std::string kind = "vibrato +-" + std::to_string(static_cast<int>(cents)) + " cents at " +
                                     std::to_string(hz).substr(0, 3) + " Hz";
            const double depth = (hz == 5.5 ? -cents : cents) / 100.0;
            const auto swing = [=](double note) {
                return [=](double ms) { return note + depth * std::sin(twoPi * hz * ms / 1000.0); };
            };
            for (const int note : {72, 79, 86})
                add(kind + ", flute-like", note, tone(1200.0, fluteLike, swing(note), held));
            for (const int note : {50, 57, 64})
                add(kind + ", voice-like", note,
                    tone(1200.0, vowel(listen::hzFromMidi(note, 440.0), 650.0, 1100.0), swing(note), held));
        }
}

// Four seconds of speech-like syllables: 60 to 220 ms each, a voice between 100 and 200 Hz whose
// pitch glides by 1 to 3 semitones down or 1 up within the syllable, short pauses between.
std::vector<float> speech(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> length(60.0, 220.0), voice(100.0, 200.0), pause(40.0, 160.0),
        glideDown(-3.0, -1.0), formant1(500.0, 800.0), formant2(1000.0, 1800.0);
    std::vector<float> out(samplesIn(madeLeadMs), 0.0f);
    while (out.size() < samplesIn(4000.0)) {
        const double ms = length(random), hz = voice(random);
        const double glide = random() % 4 == 0 ? 1.0 : glideDown(random);
        const double start = listen::midiFromHz(hz, 440.0);
        const auto syllable = tone(
            ms, vowel(hz, formant1(random), formant2(random)),
            [=](double t) { return start + glide * t / ms; },
            [](double t, double len) {
                return std::min({1.0, t / 15.0, (len - t) / 25.0});
            });
        // Without the tone's own silences: the syllable, then this pause.
        out.insert(out.end(), syllable.begin() + static_cast<std::ptrdiff_t>(samplesIn(madeLeadMs)),
                   syllable.begin() + static_cast<std::ptrdiff_t>(samplesIn(madeLeadMs + ms)));
        out.resize(out.size() + samplesIn(pause(random)), 0.0f);
    }
    out.resize(out.size() + samplesIn(500.0), 0.0f);
    return out;
}

void addNoNotes(std::vector<CorpusClip>& out) {
    const auto add = [&](std::string name, std::string kind, std::vector<float> samples) {
        out.push_back(
            {std::move(name), std::move(kind), std::move(samples), std::nullopt, madeLeadMs, false});
    };
    for (const unsigned seed : {1u, 2u, 3u, 4u})
        add("speech " + std::to_string(seed), "speech", speech(seed));

    // Pitches that never come to rest: a voice's or a slide's portamento.
    const struct {
        double from, perSecond;
    } glides[] = {{55.0, 12.0}, {67.0, -7.0}, {48.0, 6.0}, {72.0, -25.0}};
    for (const auto& g : glides)
        add("glide from " + std::to_string(static_cast<int>(g.from)) + " by " +
                std::to_string(static_cast<int>(g.perSecond)) + "/s",
            "glide",
            tone(
                1000.0, strongFundamental, [=](double ms) { return g.from + g.perSecond * ms / 1000.0; },
                held));

    // Mains hum switching on, at the grid's frequency and half a hertz either side: a lamp's
    // (mostly the fundamental) and a transformer's buzz (mostly the second harmonic).
    for (const double mains : {49.5, 50.0, 50.5, 59.5, 60.0, 60.5})
        for (const bool buzz : {false, true})
            add(std::string(buzz ? "buzz" : "hum") + " at " + std::to_string(mains).substr(0, 4) + " Hz",
                "hum",
                tone(
                    2000.0,
                    buzz ? std::vector<double>{0.3, 1.0, 0.5, 0.3} : std::vector<double>{1.0, 0.3, 0.1},
                    [=](double) { return listen::midiFromHz(mains, 440.0); }, held));

    // Knocks on wood: 60 ms, pitched between 110 and 175 Hz, dying away as they sound.
    {
        std::vector<float> knocks;
        for (const double hz : {110.0, 123.0, 139.0, 156.0, 175.0, 131.0, 147.0, 165.0}) {
            const auto k = tone(
                60.0, {1.0, 0.6, 0.3}, [=](double) { return listen::midiFromHz(hz, 440.0); },
                [](double t, double len) {
                    return std::min({1.0, t, (len - t) / 5.0}) * std::exp(-t / 30.0) * 2.0;
                });
            knocks.insert(knocks.end(), k.begin(), k.begin() + static_cast<std::ptrdiff_t>(samplesIn(400.0)));
        }
        add("knocks", "knock", knocks);
    }

    std::mt19937 random(23);
    std::normal_distribution<double> white(0.0, 1.0);
    // Breath: noise through a resonance near 1 kHz, swelling and fading like a breath blown over
    // the mouthpiece, three times.
    {
        std::vector<float> breath(samplesIn(madeLeadMs), 0.0f);
        const double w0 = twoPi * 1000.0 / rate, r = 0.97;
        double y1 = 0.0, y2 = 0.0;
        for (int b = 0; b < 3; ++b) {
            const std::size_t n = samplesIn(1100.0);
            for (std::size_t i = 0; i < n; ++i) {
                const double ms = 1000.0 * static_cast<double>(i) / rate;
                const double y = white(random) + 2.0 * r * std::cos(w0) * y1 - r * r * y2;
                y2 = y1;
                y1 = y;
                const double env = std::min({1.0, ms / 200.0, (1100.0 - ms) / 300.0});
                breath.push_back(static_cast<float>(0.01 * env * y));
            }
            breath.resize(breath.size() + samplesIn(400.0), 0.0f);
        }
        add("breath", "breath", breath);
    }
    // Clicks: single samples, and 2 ms bursts, four a second.
    {
        std::vector<float> clicks(samplesIn(3000.0), 0.0f);
        for (std::size_t at = samplesIn(madeLeadMs), k = 0; at + samplesIn(2.0) < clicks.size();
             at += samplesIn(250.0), ++k) {
            if (k % 2 == 0)
                clicks[at] = 0.8f;
            else
                for (std::size_t i = 0; i < samplesIn(2.0); ++i)
                    clicks[at + i] = static_cast<float>(0.3 * white(random));
        }
        add("clicks", "click", clicks);
    }
    // Noise begun abruptly from silence, at several levels.
    for (const double dbfs : {-60.0, -40.0, -20.0, -6.0}) {
        std::vector<float> noise(samplesIn(3000.0), 0.0f);
        const double sigma = std::pow(10.0, dbfs / 20.0);
        for (std::size_t i = samplesIn(madeLeadMs); i < noise.size(); ++i)
            noise[i] = static_cast<float>(sigma * white(random));
        add("noise at " + std::to_string(static_cast<int>(dbfs)) + " dBFS", "noise", noise);
    }
}

} // namespace

const std::vector<CorpusClip>& sampledClips() {
    static const std::vector<CorpusClip> clips = renderSampled();
    return clips;
}

const std::vector<CorpusClip>& madeClips() {
    static const std::vector<CorpusClip> clips = [] {
        std::vector<CorpusClip> out;
        addNotes(out);
        addNoNotes(out);
        // A quiet room under everything, as a microphone always hears: -60 dB full scale.
        unsigned seed = 1;
        for (CorpusClip& clip : out) clip.samples = withRoomNoise(clip.samples, 0.001, seed++);
        return out;
    }();
    return clips;
}

std::vector<float> inRoomNoise(const CorpusClip& clip, double belowDb) {
    const std::size_t from = samplesIn(clip.onsetMs);
    const std::size_t count = std::min(samplesIn(500.0), clip.samples.size() - from);
    const double noteRms = rms(clip.samples, from, count);
    return withRoomNoise(
        clip.samples, noteRms * std::pow(10.0, -belowDb / 20.0),
        static_cast<unsigned>(clip.name.size() * 131 + static_cast<std::size_t>(clip.note.value_or(0))));
}

std::vector<float> withRoomAt(const std::vector<float>& samples, double rmsDbfs, unsigned seed) {
    return withRoomNoise(samples, std::pow(10.0, rmsDbfs / 20.0), seed);
}

std::vector<float> heldTone(double note, double lengthMs, const std::vector<double>& harmonics,
                            const std::function<double(double)>& centsAt, double peak) {
    std::vector<float> out = tone(
        lengthMs, harmonics, [&](double ms) { return note + (centsAt ? centsAt(ms) / 100.0 : 0.0); }, held);
    float top = 0.0f;
    for (float s : out) top = std::max(top, std::abs(s));
    if (top > 0.0f)
        for (float& s : out) s = static_cast<float>(s * peak / top);
    return out;
}

std::vector<float> withReverb(const std::vector<float>& dry) {
    // A small room: four parallel combs into two all-passes, about 0.7 s to fall by 60 dB, mixed
    // under the dry sound.
    const double combMs[] = {29.7, 37.1, 41.1, 43.7};
    const double allPassMs[] = {5.0, 1.7};
    constexpr double decayS = 0.7;
    std::vector<double> wet(dry.size(), 0.0);
    for (const double ms : combMs) {
        const std::size_t d = samplesIn(ms);
        const double g = std::pow(10.0, -3.0 * ms / 1000.0 / decayS);
        std::vector<double> y(dry.size(), 0.0);
        for (std::size_t i = 0; i < dry.size(); ++i) {
            y[i] = dry[i] + (i >= d ? g * y[i - d] : 0.0);
            wet[i] += 0.25 * y[i];
        }
    }
    for (const double ms : allPassMs) {
        const std::size_t d = samplesIn(ms);
        constexpr double g = 0.7;
        std::vector<double> y(wet.size(), 0.0);
        for (std::size_t i = 0; i < wet.size(); ++i)
            y[i] = -g * wet[i] + (i >= d ? wet[i - d] + g * y[i - d] : 0.0);
        wet = std::move(y);
    }
    std::vector<float> out(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) out[i] = static_cast<float>(dry[i] + 0.15 * wet[i]);
    return out;
}

} // namespace lirabel::test
