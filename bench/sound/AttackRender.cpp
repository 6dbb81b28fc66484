// SPDX-License-Identifier: GPL-3.0-or-later
#include "AttackRender.h"

#include <algorithm>
#include <cmath>

namespace lirabel::bench {
namespace {

platform::FluidSynthMidi::Options offline() {
    platform::FluidSynthMidi::Options o;
    o.offline = true;
    return o;
}

} // namespace

std::uint32_t noteOnMessage(int note) {
    return 0x90u | static_cast<std::uint32_t>(note) << 8 | 127u << 16;
}
std::uint32_t noteOffMessage(int note) {
    return 0x80u | static_cast<std::uint32_t>(note) << 8 | 127u << 16;
}

AttackRender::AttackRender(int programme) : midi_(offline()) {
    if (midi_.deviceCount() != 1) return;
    handle_ = midi_.openDefault();
    if (handle_ != 0) send(0xC0u | static_cast<std::uint32_t>(programme) << 8);
}

std::vector<float> AttackRender::render(int frames) {
    // Only the offline synthesizer renders here; one that failed to load leaves silence.
    std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size()), mono(left.size());
    if (midi_.renderFrames(left.data(), right.data(), frames))
        for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (left[i] + right[i]);
    return mono;
}

std::vector<float> AttackRender::attack(int note, int ms) {
    // The synthesizer takes a message at the start of its next 64-frame block, so every render
    // here is whole blocks: the note-on then lands on the first frame of what follows it.
    const int frames = rate / 1000 * ms;
    untilSilent();
    send(noteOnMessage(note));
    std::vector<float> out = render((frames + 63) / 64 * 64);
    out.resize(static_cast<std::size_t>(frames));
    send(noteOffMessage(note));
    untilSilent();
    return out;
}

std::vector<float> AttackRender::released(int note, int heldFrames, int ms) {
    const int frames = rate / 1000 * ms;
    const int held = std::min(heldFrames / 64 * 64, frames / 64 * 64);
    untilSilent();
    send(noteOnMessage(note));
    std::vector<float> out = render(held);
    send(noteOffMessage(note));
    const std::vector<float> rest = render((frames - held + 63) / 64 * 64);
    out.insert(out.end(), rest.begin(), rest.end());
    out.resize(static_cast<std::size_t>(frames));
    untilSilent();
    return out;
}

void AttackRender::untilSilent() {
    // The program's synthesizer takes notes and programmes only (no all-sounds-off), so a release
    // is rendered out: a note that starts over another's tail is not the note alone.
    constexpr int chunk = 64 * 75; // 100 ms
    for (int i = 0; i < 100; ++i) {
        const std::vector<float> tail = render(chunk);
        if (std::all_of(tail.begin(), tail.end(), [](float x) { return std::fabs(x) < 1e-7f; })) return;
    }
}

} // namespace lirabel::bench
