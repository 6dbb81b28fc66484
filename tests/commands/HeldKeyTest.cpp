// SPDX-License-Identifier: GPL-3.0-or-later
// Every command key held for a tap, past nothing, and past the auto-repeat delay, with the X
// server's auto-repeat on (660 ms, 25 a second): a repeat then lands in every tick's wait, the
// very last one before the release included, and is handled after the key is already up.
//
// What each held key must give: Right and Left step once while the automatic note holds them, and
// step on with every repeat of the still-held key when no note holds them; a held letter or valve
// answer is judged once and steps on once, at its release, and no red lamp follows it.

#include "CommandFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace lirabel::test {
namespace {

constexpr Ms T = 10'000;        // the held key goes down here; stepping to its question ends before
constexpr Ms repeatDelay = 660; // the fake's default auto-repeat, as `xset r rate 660 25`
constexpr Ms repeatEvery = 40;
constexpr int trebleQuestions = 17;

enum class Kind { right, left, letter, valve };

struct HeldKey {
    const char* name;
    Kind kind;
    std::vector<int> codes; // pressed 5 ms apart, all let go together
    const char* staff;      // Option1
    const char* range;      // Option2
    int question;           // the question on screen when the key goes down
    bool correct = true;    // for answers: whether the key names that question
};

struct Sound {
    const char* name;
    int devices;
    const char* check4;
};

const HeldKey heldKeys[] = {
    {"Right", Kind::right, {key::right}, "0", "1", 0},
    {"Left", Kind::left, {key::left}, "0", "1", trebleQuestions},
    // Treble staff, two ledger lines, table order: A3 B3 C4 D4 E4 F4 G4 ...
    {"C", Kind::letter, {67}, "0", "1", 3},
    {"D", Kind::letter, {68}, "0", "1", 4},
    {"E", Kind::letter, {69}, "0", "1", 5},
    {"F", Kind::letter, {70}, "0", "1", 6},
    {"G", Kind::letter, {71}, "0", "1", 7},
    {"A", Kind::letter, {65}, "0", "1", 1},
    {"B", Kind::letter, {66}, "0", "1", 2},
    {"H", Kind::letter, {72}, "0", "1", 2},
    {"wrongC", Kind::letter, {67}, "0", "1", 1, false},
    // Trumpet staff, two ledger lines, table order: 1 A3 (1+2 or 3), 2 A#3 (1), 4 B3 (2), 5 C4 (0),
    // 8 D4 (1+3).
    {"valve0", Kind::valve, {48}, "2", "1", 5},
    {"valve1", Kind::valve, {49}, "2", "1", 2},
    {"valve2", Kind::valve, {50}, "2", "1", 4},
    {"valve3", Kind::valve, {51}, "2", "1", 1},
    {"chord13", Kind::valve, {49, 51}, "2", "1", 8},
};

const Sound sounds[] = {
    {"withNote", 1, "1"},
    {"noCheck4", 1, "0"},
    {"noDevice", 0, "1"},
};

const Ms holds[] = {100, 700, 1500};

// Repeats the server sends while a key pressed at 0 is held until `held`.
int repeatsWhileHeld(Ms held) {
    int n = 0;
    for (Ms t = repeatDelay; t < held; t += repeatEvery) ++n;
    return n;
}

using Row = std::tuple<HeldKey, Sound, Ms>;

class HeldKeyTable : public ::testing::TestWithParam<Row> {};

TEST_P(HeldKeyTable, GivesWhatTheHeldKeyShouldAndNothingMore) {
    const auto& [k, sound, held] = GetParam();
    TestApp t(sound.devices);
    start(t, {{"Option1", k.staff}, {"Option2", k.range}, {"Check4", sound.check4}});
    const bool autoNote = sound.devices > 0 && std::string(sound.check4) == "1";

    // Step to the question with quick taps of Right.
    while (t.app.state.currentQuestion < k.question) {
        tap(t, key::right, t.events.now() + 10);
        t.events.runUntilIdle();
    }
    ASSERT_LT(t.events.now(), T);
    ASSERT_EQ(t.app.state.currentQuestion, k.question);
    const auto q = static_cast<std::size_t>(k.question);
    if (k.kind == Kind::letter) {
        const int letter = t.app.state.table.letterCode[q];
        const bool names = k.codes[0] == letter || (letter == 66 && k.codes[0] == 72);
        ASSERT_EQ(names, k.correct);
    }
    const std::size_t notesBefore = t.midi.notes().size();

    // A valve answer's ticks start 10 ms after the press (its chord window's first poll); 50 ms
    // more puts the server's last repeat into its last wait as well.
    const Ms up = T + held + (k.kind == Kind::valve && held > repeatDelay ? 50 : 0);
    Ms at = T;
    for (int code : k.codes) t.events.holdKey(code, at, up), at += 5;
    bool redAfterJudgement = false;
    int staleRepeats = 0;
    t.events.beforeEach = [&](const FakeEvents::Delivery& d) {
        if (d.repeat && !t.events.held(d.code)) ++staleRepeats;
    };
    // k by name: clang 14 cannot capture a structured binding.
    t.events.afterEach = [&, &k = k](const FakeEvents::Delivery&) {
        if (k.correct && lit(t, Lamp::red)) redAfterJudgement = true;
    };
    t.events.runUntilIdle(up + 3'000);
    // The case this table is about: a repeat from the last wait, handled once its key is up. (A
    // command that returns at once handles every repeat while its key is still down.)
    const bool holdsItsKey = autoNote || k.kind == Kind::letter || k.kind == Kind::valve;
    if (held > repeatDelay && holdsItsKey) {
        EXPECT_GE(staleRepeats, 1);
    }

    const auto& s = t.app.state;
    const Notes all = t.midi.notes();
    int noteOns = 0;
    Ms lastOff = 0;
    for (std::size_t i = notesBefore; i < all.size(); ++i) {
        if (all[i].on)
            ++noteOns;
        else
            lastOff = all[i].at;
    }
    const int steps = 1 + repeatsWhileHeld(held);
    switch (k.kind) {
    case Kind::right:
        if (autoNote) {
            EXPECT_EQ(s.currentQuestion, 1) << "one step for one press";
            EXPECT_EQ(noteOns, 1);
            EXPECT_GE(lastOff, up) << "the note lasts while Right is held";
        } else {
            EXPECT_EQ(s.currentQuestion, (steps - 1) % trebleQuestions + 1) << "one step per repeat";
            EXPECT_EQ(noteOns, 0);
        }
        break;
    case Kind::left:
        if (autoNote) {
            EXPECT_EQ(s.currentQuestion, trebleQuestions - 1);
            EXPECT_EQ(noteOns, 1);
            EXPECT_GE(lastOff, up);
        } else {
            EXPECT_EQ(s.currentQuestion, std::max(0, trebleQuestions - steps));
            EXPECT_EQ(noteOns, 0);
        }
        break;
    case Kind::letter:
    case Kind::valve:
        EXPECT_EQ(s.correctCount, k.correct ? 1 : 0) << "judged once";
        EXPECT_EQ(s.wrongCount, k.correct ? 0 : 1) << "judged once";
        EXPECT_EQ(s.currentQuestion, k.question + (k.correct ? 1 : 0));
        EXPECT_EQ(noteOns, autoNote && k.correct ? 1 : 0);
        EXPECT_FALSE(redAfterJudgement) << "a correct answer is never followed by the red lamp";
        break;
    }
    // And at rest: nothing sounding, no lamp lit, every lock open again.
    EXPECT_TRUE(t.midi.sounding().empty());
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_FALSE(lit(t, Lamp::red));
    EXPECT_TRUE(s.inputReady && s.navReady && s.soundReady && s.chordReady);
    EXPECT_TRUE(s.valve0Up && s.valve1Up && s.valve2Up && s.valve3Up);
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    const HeldKey& k = std::get<0>(info.param);
    const Sound& sound = std::get<1>(info.param);
    return std::string(k.name) + "_" + sound.name + "_" + std::to_string(std::get<2>(info.param)) + "ms";
}

INSTANTIATE_TEST_SUITE_P(Keys, HeldKeyTable,
                         ::testing::Combine(::testing::ValuesIn(heldKeys), ::testing::ValuesIn(sounds),
                                            ::testing::ValuesIn(holds)),
                         rowName);

// Play sound from the idle window, right after a Right that played its note: the command starts
// from the window's event loop and polls before it has waited or pumped, so it must see the key
// or button that started it down, not what the last poll of the Right's hold saw.
struct PlayHold {
    const char* name;
    bool mouse; // a press on the play-sound button instead of Space
};

class PlaySoundHeld : public ::testing::TestWithParam<PlayHold> {};

TEST_P(PlaySoundHeld, HoldsOneNoteForAsLongAsItIsHeldWithTheButtonPressed) {
    const PlayHold& c = GetParam();
    TestApp t;
    start(t, {{"Option1", "2"}});
    tap(t, key::right, 0);
    t.events.runUntilIdle();
    ASSERT_EQ(t.midi.notes().size(), 2u) << "the Right played its note";

    constexpr Ms down = 1'000, up = 2'200;
    if (c.mouse) {
        t.events.holdMouse(LabelButton::playSound, down, up);
    } else {
        t.events.holdKey(key::space, down, up);
    }
    std::vector<Look> looks;
    for (Ms at = down + 100; at < up; at += 300)
        t.events.at(at, [&] { looks.push_back(look(t, LabelButton::playSound)); });
    t.events.runUntilIdle(up + 1'000);

    const Notes notes = t.midi.notes();
    ASSERT_EQ(notes.size(), 4u) << "one note for the whole hold";
    EXPECT_EQ(notes[2].at, down);
    EXPECT_TRUE(notes[2].on);
    EXPECT_GE(notes[3].at, up);
    EXPECT_LE(notes[3].at, up + 50);
    EXPECT_EQ(looks, std::vector<Look>(looks.size(), Look::pressed));
    EXPECT_EQ(look(t, LabelButton::playSound), Look::available);
    EXPECT_TRUE(t.app.state.soundReady);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PlaySoundHeld,
                         ::testing::Values(PlayHold{"Space", false}, PlayHold{"mouse", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lirabel::test
