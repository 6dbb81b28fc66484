// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform onset finder on mixes whose onsets are known to the sample: a note started over
// another one held at full level, the held one cut at that moment or left ringing, a key pressed
// a few or many milliseconds before the note starts, from silence, and none where the note never
// starts. Within half a millisecond, or the key-to-onset figures it gives are not worth their
// decimals.

#include "AttackMatch.h"
#include "AttackRender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace lirabel::bench {
namespace {

constexpr int rate = AttackRender::rate;
constexpr std::size_t ms = rate / 1000;
constexpr std::size_t halfMs = ms / 2;
constexpr int attackMs = 30;

struct Pair {
    int held; // MIDI note sounding when the new one starts, or 0 for silence
    int next;
};

// Neighbours in the treble staff's table from A3 to C6, the step back from its top to its
// bottom, a semitone, the same note struck again, and a start from silence.
constexpr Pair pairs[] = {{57, 59}, {59, 60}, {60, 62}, {64, 65}, {69, 71}, {72, 74},
                          {79, 81}, {83, 84}, {84, 57}, {67, 67}, {0, 60},  {0, 84}};

std::size_t distance(std::size_t a, std::size_t b) {
    return a > b ? a - b : b - a;
}

// `held` on from frame 0 for `heldFrames` (whole 64-frame blocks), then `next` started in the
// same synthesizer, with `held` released at that moment or left on, as the program does.
std::vector<float> startedOver(AttackRender& synth, Pair p, int heldFrames, bool cut) {
    synth.untilSilent();
    if (p.held) synth.send(noteOnMessage(p.held));
    std::vector<float> mix = synth.render(heldFrames);
    if (cut && p.held) synth.send(noteOffMessage(p.held));
    synth.send(noteOnMessage(p.next));
    const std::vector<float> rest = synth.render(rate / 2);
    mix.insert(mix.end(), rest.begin(), rest.end());
    synth.send(noteOffMessage(p.next));
    if (p.held) synth.send(noteOffMessage(p.held));
    synth.untilSilent();
    return mix;
}

// As the probe searches: from 2 ms before the key, with what sounds fitted over the 30 ms before.
std::optional<AttackFound> searchFromKey(const std::vector<float>& mix, const std::vector<float>& attack,
                                         std::span<const Sounding> sounding, std::size_t key) {
    return findAttackOver(mix, attack, sounding, key - 30 * ms, key - 2 * ms, key + 250 * ms);
}

TEST(AttackMatch, findsANoteStartedOverAHeldOneWithinHalfAMillisecond) {
    AttackRender synth;
    if (!synth.available()) GTEST_SKIP() << "no GM soundfont installed";
    for (const Pair p : pairs) {
        const std::vector<float> attack = synth.attack(p.next, attackMs);
        const std::vector<float> held = p.held ? synth.attack(p.held, 1500) : std::vector<float>{};
        const std::vector<Sounding> sounding =
            p.held ? std::vector<Sounding>{{held, 0}} : std::vector<Sounding>{};
        for (const bool cut : {false, true})
            for (const int heldFrames : {64 * 120, 64 * 300}) // 160 and 400 ms into the held note
                for (const std::size_t keyAhead : {3 * ms, 12 * ms, 45 * ms}) {
                    SCOPED_TRACE(testing::Message()
                                 << p.held << " then " << p.next << (cut ? ", cut" : ", held") << ", at "
                                 << heldFrames << ", key " << keyAhead << " ahead");
                    const std::vector<float> mix = startedOver(synth, p, heldFrames, cut);
                    const std::size_t at = static_cast<std::size_t>(heldFrames);
                    const auto found = searchFromKey(mix, attack, sounding, at - keyAhead);
                    ASSERT_TRUE(found.has_value());
                    EXPECT_LE(distance(found->at, at), halfMs);
                    EXPECT_GT(found->gain, 0.5);
                }
    }
}

TEST(AttackMatch, findsAnOnsetBetweenTheSynthesizersBlocks) {
    // Mixed by hand, so the new note may start on any frame, not just a block's first.
    AttackRender synth;
    if (!synth.available()) GTEST_SKIP() << "no GM soundfont installed";
    for (const Pair p : pairs) {
        if (!p.held) continue;
        const std::vector<float> attack = synth.attack(p.next, attackMs);
        const std::vector<float> held = synth.attack(p.held, 1500);
        const std::vector<float> next = synth.attack(p.next, 500);
        for (const std::size_t at : {std::size_t{9001}, std::size_t{12345}}) {
            SCOPED_TRACE(testing::Message() << p.held << " then " << p.next << " at " << at);
            std::vector<float> mix = held;
            for (std::size_t i = 0; i < next.size(); ++i) mix[at + i] += next[i];
            const Sounding sounding[] = {{held, 0}};
            const auto found = searchFromKey(mix, attack, sounding, at - 5 * ms);
            ASSERT_TRUE(found.has_value());
            EXPECT_LE(distance(found->at, at), halfMs);
        }
    }
}

TEST(AttackMatch, findsNothingWhereTheNoteNeverStarts) {
    AttackRender synth;
    if (!synth.available()) GTEST_SKIP() << "no GM soundfont installed";
    for (const Pair p : pairs) {
        if (!p.held || p.held == p.next) continue;
        SCOPED_TRACE(testing::Message() << p.next << " looked for in " << p.held);
        const std::vector<float> held = synth.attack(p.held, 1500);
        const std::vector<float> attack = synth.attack(p.next, attackMs);
        // With the held note taken away, the note's level where it matches best is nowhere near
        // a note's.
        const Sounding sounding[] = {{held, 0}};
        const auto over = findAttackOver(held, attack, sounding, 370 * ms, 398 * ms, 650 * ms, 0.25, false);
        EXPECT_TRUE(!over || over->gain < 0.1) << over->gain;
    }
    const std::vector<float> silence(rate / 2, 0.0f);
    EXPECT_FALSE(findAttack(silence, synth.attack(60, attackMs), 0, silence.size()).has_value());
}

TEST(AttackMatch, tellsANoteStruckAgainFromOneThatRingsOn) {
    // The probe's check for a doubled note: searched for after its first attack, with the note
    // itself taken away, its own ringing is no second start and a second note-on is.
    AttackRender synth;
    if (!synth.available()) GTEST_SKIP() << "no GM soundfont installed";
    for (const int note : {57, 62, 69, 76, 84}) {
        SCOPED_TRACE(note);
        const std::vector<float> attack = synth.attack(note, attackMs);
        const std::vector<float> held = synth.attack(note, 1500);
        const Sounding itself[] = {{held, 0}};
        const std::size_t n = attack.size();
        const auto rings = findAttackOver(held, attack, itself, n / 2, n, 600 * ms, 0.25, false);
        EXPECT_TRUE(!rings || rings->gain < 0.5) << rings->gain;
        const std::size_t at = 64 * 150;
        const std::vector<float> twice = startedOver(synth, {note, note}, static_cast<int>(at), false);
        const auto again = findAttackOver(twice, attack, itself, n / 2, n, 600 * ms, 0.25, false);
        ASSERT_TRUE(again.has_value());
        EXPECT_GT(again->gain, 0.5);
        EXPECT_LE(distance(again->at, at), halfMs);
    }
}

} // namespace
} // namespace lirabel::bench
