// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared pieces of the command tests: a program run started with shuffling off, so the questions
// come in table order (treble staff, two ledger lines: A3 B3 C4 ... C6, 17 questions), and a
// snapshot of everything a command may change on screen or in the drill state.

#include "FakePlatform.h"
#include "platform/EventPlatform.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lirabel::test {

using Ms = FakeEvents::Ms;
using Note = RecordingMidi::Note;
using Notes = std::vector<Note>;

inline void PrintTo(const Note& n, std::ostream* os) {
    *os << "{" << n.at << " ms, note " << n.note << (n.on ? " on}" : " off}");
}

// Letters and notes of the first questions in table order.
inline constexpr int noteA3 = 57; // question 1, letter A
inline constexpr int noteB3 = 59; // question 2, letter B
using key::letterA;
using key::letterB;
using key::letterC;
using key::letterH;

// Seeds the settings (shuffle off unless the list says otherwise) and runs the start-up.
inline void start(TestApp& t, std::initializer_list<std::pair<const char*, const char*>> config = {}) {
    t.profile.set("Config", "Check5", "0");
    for (const auto& [k, v] : config) t.profile.set("Config", k, v);
    t.load();
    t.profile.writes.clear();
}

// Taps Right until `question` is on screen; each step must return at once (the automatic note off).
inline void stepTo(TestApp& t, int question) {
    while (t.app.state.currentQuestion < question) {
        const Ms at = t.events.now() + 10;
        t.events.holdKey(key::right, at, at + 5);
        t.events.runUntilIdle();
    }
}

// A key pressed and let go 10 ms later: one key-down, one key-up, no repeats.
inline void tap(TestApp& t, int code, Ms at) {
    t.events.holdKey(code, at, at + 10);
}

inline Look look(const TestApp& t, LabelButton b) {
    return t.app.form.looks[static_cast<std::size_t>(b)];
}
inline bool lit(const TestApp& t, Lamp l) {
    return lampLit(t.app.form, l);
}

// After a single answer: counted once, on the counter its judgement names, and shown there.
inline void expectCountedOnce(const TestApp& t, bool correct) {
    EXPECT_EQ(t.app.state.correctCount, correct ? 1 : 0);
    EXPECT_EQ(t.app.state.wrongCount, correct ? 0 : 1);
    EXPECT_EQ(t.app.form.label3[0].text, correct ? "1" : "0");
    EXPECT_EQ(t.app.form.label3[1].text, correct ? "0" : "1");
}

struct Snapshot {
    int question, correct, wrong;
    std::string progress, correctText, wrongText;
    std::array<Look, labelButtonCount> looks;
    std::array<bool, 2> lamps;
    int image1, lowerSyllable, upperSyllable, image4;
    bool lowerVisible, upperVisible, letterHint, valveHint;
    bool inputReady, navReady, soundReady;
    std::size_t messagesSent;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

inline Snapshot snapshot(const TestApp& t) {
    const auto& s = t.app.state;
    const auto& f = t.app.form;
    return {
        s.currentQuestion,   s.correctCount,   s.wrongCount,        f.label2.text,       f.label3[0].text,
        f.label3[1].text,    f.looks,          f.shape1Lit,         f.image1.picture,    f.image3[0].picture,
        f.image3[1].picture, f.image4.picture, f.image3[0].visible, f.image3[1].visible, f.label3[6].enabled,
        f.label3[7].enabled, s.inputReady,     s.navReady,          s.soundReady,        t.midi.sent.size()};
}

inline void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "{q " << s.question << " (" << s.progress << "), counts " << s.correct << "/" << s.wrong << " ("
        << s.correctText << "/" << s.wrongText << "), looks";
    for (Look l : s.looks) *os << " " << static_cast<int>(l);
    *os << ", lamps " << s.lamps[0] << s.lamps[1] << ", images " << s.image1 << " " << s.lowerSyllable
        << (s.lowerVisible ? "+" : "-") << " " << s.upperSyllable << (s.upperVisible ? "+" : "-") << " "
        << s.image4 << ", hints " << s.letterHint << s.valveHint << ", flags " << s.inputReady << s.navReady
        << s.soundReady << ", sent " << s.messagesSent << "}";
}

} // namespace lirabel::test
