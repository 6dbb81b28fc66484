// SPDX-License-Identifier: GPL-3.0-or-later
// From a key-down sent through XTEST to the onset of the note it starts, as the sound server's
// output plays it: records the monitor of the server's output while it presses a key at given
// moments, and prints each press's delay in milliseconds (or "none").
//
//     KeyToOnsetProbe KEYSYM HOLD_MS T1_MS [T2_MS ...]
//
// The times are from the start of the recording. DISPLAY names the X server, PULSE_SERVER the
// sound server, LIRABEL_PROBE_SOURCE the source to record (default lirabel_null.monitor).
// Each recorded block is placed on the monotonic clock by the record latency the server reports
// right after it is read, so key and sound are on one clock. LIRABEL_PROBE_DUMP=FILE keeps the
// recording (raw mono floats) and FILE.times its start and the presses, for a closer look.
//
// LIRABEL_PROBE_NOTES=N1,N2,... names the MIDI note each press should start (repeated when there
// are more presses than notes). The onset is then found by the note's own waveform (AttackMatch),
// which finds a note started over one still held at full level, and each line also says whether
// the note started a second time before the next press's onset (0 or 1), and a last line gives
// the peak of the recording's last 300 ms (LIRABEL_PROBE_TAIL_MS, default 800, is how long it
// records after the last release):
//     DELAY_MS AGAIN    or    none        ...    tail PEAK

#include "AttackMatch.h"
#include "AttackRender.h"

#include <pulse/simple.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int rate = 48000;
constexpr int block = 48; // 1 ms

double seconds(Clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

struct Recording {
    std::vector<float> samples;
    std::vector<double> blockEnd; // monotonic time of the last sample of each block
    std::mutex mutex;
    std::atomic<bool> stop{false};
};

void record(pa_simple* s, Recording& r) {
    float buf[block];
    while (!r.stop) {
        int err = 0;
        if (pa_simple_read(s, buf, sizeof buf, &err) < 0) break;
        const pa_usec_t latency = pa_simple_get_latency(s, &err);
        const double end = seconds(Clock::now()) - static_cast<double>(latency) / 1e6;
        const std::lock_guard lock(r.mutex);
        r.samples.insert(r.samples.end(), buf, buf + block);
        r.blockEnd.push_back(end);
    }
}

xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t sym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto first = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
    auto* reply = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int per = reply->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int k = 0; k < count && !found; ++k)
        for (int j = 0; j < per; ++j)
            if (syms[k * per + j] == sym) found = static_cast<xcb_keycode_t>(first + k);
    std::free(reply);
    return found;
}

void fake(xcb_connection_t* c, std::uint8_t type, xcb_keycode_t key) {
    xcb_test_fake_input(c, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

// Start of the first millisecond after `from` that stands clearly above what sounded just before.
// Taken on the first difference of the signal: the hammer's or the tongue's click of an attack is
// broadband, while a note still ringing from before is mostly low partials, so a new note shows over
// a held one as well as over silence; over a millisecond, so that a single step in the waveform
// (where a queue was replaced) is no onset.
double onsetAfter(const Recording& r, double from) {
    const auto timeOf = [&](std::size_t i) {
        const std::size_t b = i / block;
        return r.blockEnd[b] - static_cast<double>(block - 1 - i % block) / rate;
    };
    std::vector<double> edge(r.samples.size(), 0.0);
    for (std::size_t i = 1; i < r.samples.size(); ++i) {
        const double d = static_cast<double>(r.samples[i]) - r.samples[i - 1];
        edge[i] = d * d;
    }
    // Mean of the squared edge over the millisecond that starts at i.
    const auto power = [&](std::size_t i) {
        double sum = 0;
        for (std::size_t k = i; k < std::min(i + block, edge.size()); ++k) sum += edge[k];
        return sum / block;
    };
    std::size_t start = 0;
    while (start < r.samples.size() && timeOf(start) < from) ++start;
    double before = 0;
    for (std::size_t i = start >= 960 ? start - 960 : 0; i + block <= start; i += 8)
        before = std::max(before, power(i));
    const double threshold = std::max(1e-8, 4.0 * before);
    for (std::size_t i = start; i + block < r.samples.size() && timeOf(i) < from + 0.3; ++i)
        if (power(i) > threshold) {
            // The onset is the first sample of that millisecond that carries its share.
            for (std::size_t k = i; k < i + block; ++k)
                if (edge[k] > threshold) return timeOf(k);
            return timeOf(i);
        }
    return -1;
}

double timeOfSample(const Recording& r, std::size_t i) {
    return r.blockEnd[i / block] - static_cast<double>(block - 1 - i % block) / rate;
}

std::size_t sampleAt(const Recording& r, double t) {
    std::size_t i = 0;
    while (i < r.samples.size() && timeOfSample(r, i) < t) i += block;
    while (i > 0 && timeOfSample(r, i - 1) >= t) --i;
    return std::min(i, r.samples.size());
}

std::vector<int> notesFrom(const char* list) {
    std::vector<int> notes;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) notes.push_back(std::atoi(item.c_str()));
    return notes;
}

constexpr int attackMs = 30;
constexpr double searchBefore = 0.002; // a press's own note cannot start before it
constexpr double searchAfter = 0.3;
constexpr double fitBefore = 0.03; // what still sounds is fitted over this long before the search
constexpr int heldMs = 3000;       // notes older than this are taken to have died away
constexpr double realGain = 0.5;   // the program plays at the level the notes are rendered at

// Each press's note found by its waveform over what the earlier ones still sound; then whether the
// same note starts a second time before the next press's onset (or the end of the recording),
// found the same way with the note's own first start taken away.
void printMatched(const Recording& r, const std::vector<double>& pressed, const std::vector<int>& notes) {
    lirabel::bench::AttackRender synth;
    if (!synth.available()) {
        std::fprintf(stderr, "no soundfont for the notes' waveforms\n");
        std::exit(1);
    }
    const std::span<const float> rec(r.samples);
    std::vector<std::vector<float>> attack, held;
    std::vector<std::optional<std::size_t>> onset(pressed.size());
    std::vector<lirabel::bench::Sounding> sounding;
    // The latest few notes that still sound at `at`; older ones have faded under the new notes.
    const auto soundingAt = [&](std::size_t at) {
        std::vector<lirabel::bench::Sounding> now;
        for (auto s = sounding.rbegin(); s != sounding.rend() && now.size() < 3; ++s)
            if (s->at < at && s->at + s->wave.size() > at) now.push_back(*s);
        return now;
    };
    std::vector<std::size_t> foundIndex;
    held.reserve(pressed.size());
    for (std::size_t i = 0; i < pressed.size(); ++i) {
        const int note = notes[i % notes.size()];
        attack.push_back(synth.attack(note, attackMs));
        held.push_back(synth.attack(note, heldMs));
        const std::size_t from = sampleAt(r, pressed[i] - searchBefore);
        const std::size_t fitFrom = sampleAt(r, pressed[i] - searchBefore - fitBefore);
        const auto now = soundingAt(from);
        const auto found = lirabel::bench::findAttackOver(rec, attack[i], now, fitFrom, from,
                                                          sampleAt(r, pressed[i] + searchAfter));
        if (found && found->gain > realGain) {
            onset[i] = found->at;
            // A new note cuts the one held before it: from here on that one is heard released at
            // this onset (or earlier, when its hold ran out first; the fitted gain covers that).
            if (!sounding.empty()) {
                const std::size_t j = foundIndex.back();
                held[j] = synth.released(notes[j % notes.size()],
                                         static_cast<int>(found->at - sounding.back().at), heldMs);
                sounding.back().wave = held[j];
            }
            sounding.push_back({held[i], found->at});
            foundIndex.push_back(i);
        }
    }
    for (std::size_t i = 0; i < pressed.size(); ++i) {
        if (!onset[i]) {
            std::printf("none\n");
            continue;
        }
        std::size_t until = r.samples.size();
        for (std::size_t j = i + 1; j < pressed.size(); ++j)
            if (onset[j]) {
                until = *onset[j];
                break;
            }
        const std::size_t from = *onset[i] + attack[i].size();
        bool again = false;
        if (from + 2 * attack[i].size() < until) {
            const auto now = soundingAt(from);
            // Short of the next note's own attack, which would otherwise reach into the match.
            const std::size_t to = until - attack[i].size() - attack[i].size() / 10;
            const auto second = lirabel::bench::findAttackOver(
                rec, attack[i], now, *onset[i] + attack[i].size() / 2, from, to, 0.25, false);
            again = second && second->gain > realGain;
        }
        std::printf("%.2f %d\n", (timeOfSample(r, *onset[i]) - pressed[i]) * 1000, again ? 1 : 0);
    }
    // The loudest the last 300 ms of the recording come to, after the last note has died away.
    const std::size_t tail = std::min<std::size_t>(r.samples.size(), rate * 3 / 10);
    float peak = 0.0f;
    for (std::size_t i = r.samples.size() - tail; i < r.samples.size(); ++i)
        peak = std::max(peak, std::fabs(r.samples[i]));
    std::printf("tail %.6f\n", static_cast<double>(peak));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s KEYSYM HOLD_MS T1_MS [T2_MS ...]\n", argv[0]);
        return 2;
    }
    const auto sym = static_cast<xcb_keysym_t>(std::strtoul(argv[1], nullptr, 0));
    const int holdMs = std::atoi(argv[2]);
    std::vector<int> at;
    for (int i = 3; i < argc; ++i) at.push_back(std::atoi(argv[i]));

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_keycode_t key = keycodeOf(c, sym);
    if (!key) return 1;

    const char* source = std::getenv("LIRABEL_PROBE_SOURCE");
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, rate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = block * sizeof(float);
    int err = 0;
    pa_simple* s =
        pa_simple_new(std::getenv("PULSE_SERVER"), "probe", PA_STREAM_RECORD,
                      source ? source : "lirabel_null.monitor", "key to onset", &spec, nullptr, &attr, &err);
    if (!s) return 1;
    Recording r;
    std::thread recorder(record, s, std::ref(r));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const auto t0 = Clock::now();
    std::vector<double> pressed;
    for (int ms : at) {
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(ms));
        pressed.push_back(seconds(Clock::now()));
        fake(c, XCB_KEY_PRESS, key);
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        fake(c, XCB_KEY_RELEASE, key);
    }
    const char* tailMs = std::getenv("LIRABEL_PROBE_TAIL_MS");
    std::this_thread::sleep_for(std::chrono::milliseconds(tailMs ? std::atoi(tailMs) : 800));
    r.stop = true;
    recorder.join();
    pa_simple_free(s);
    xcb_disconnect(c);

    // For a closer look: the recording as raw mono floats, and the presses' times within it.
    if (const char* dump = std::getenv("LIRABEL_PROBE_DUMP")) {
        if (std::FILE* f = std::fopen(dump, "wb")) {
            std::fwrite(r.samples.data(), sizeof(float), r.samples.size(), f);
            std::fclose(f);
        }
        if (std::FILE* f = std::fopen((std::string(dump) + ".times").c_str(), "w")) {
            std::fprintf(f, "%.6f\n", r.blockEnd.front() - static_cast<double>(block - 1) / rate);
            for (double p : pressed) std::fprintf(f, "%.6f\n", p);
            std::fclose(f);
        }
    }
    if (const char* list = std::getenv("LIRABEL_PROBE_NOTES"); list && !notesFrom(list).empty()) {
        printMatched(r, pressed, notesFrom(list));
        return 0;
    }
    for (double p : pressed) {
        const double o = onsetAfter(r, p - 0.002);
        if (o < 0) {
            std::printf("none\n");
        } else {
            std::printf("%.2f\n", (o - p) * 1000);
        }
    }
    return 0;
}
