// SPDX-License-Identifier: GPL-3.0-or-later
// Answers played on an instrument or a MIDI keyboard, in virtual time: the same gates, lamps,
// counters and move-on as a letter answer, no note of the program's own, one judgement per
// played note, the staff's transposition, and no hold left waiting when the device or the
// window goes away.

#include "CommandFixture.h"

#include "commands/Dispatch.h"
#include "options/ListenChoices.h"
#include "options/StartupShutdown.h"

#include <gtest/gtest.h>

namespace lirabel::test {
namespace {

constexpr HeardSource mic = HeardSource::microphone;
constexpr HeardSource keyboard = HeardSource::midiKeyboard;

// A run with the device ticked and usable, the first question (A3 on the treble staff) on show.
void startListening(TestApp& t, HeardSource source, const char* staff = "0") {
    start(t, {{"Option1", staff}});
    setListenDeviceAvailable(t.app, source, true);
    chooseListenDevice(t.app, source, true);
    tap(t, key::right, 0);
    t.events.runUntilIdle(900);
}

int soundingNow(const TestApp& t) {
    return 60 + currentRow(t.app).semitone;
}

struct Played {
    const char* name;
    const char* staff; // Option1
    HeardSource source;
    int offset; // semitones from the question's sounding pitch
    bool correct;
};

void PrintTo(const Played& p, std::ostream* os) {
    *os << p.name;
}

class PlayedJudgement : public ::testing::TestWithParam<Played> {};

TEST_P(PlayedJudgement, LightsItsLampAndMovesOnOnlyWhenThePlayedNoteEnds) {
    const Played& c = GetParam();
    TestApp t;
    startListening(t, c.source, c.staff);
    ASSERT_EQ(t.app.state.currentQuestion, 1);
    const int note = soundingNow(t) + c.offset;
    const std::size_t notesBefore = t.midi.notes().size();
    t.events.playNote(c.source, note, 1000, 1600);
    bool checked = false;
    t.events.at(1500, [&] { // the note is still sounding
        checked = true;
        EXPECT_EQ(lit(t, Lamp::green), c.correct);
        EXPECT_EQ(lit(t, Lamp::red), !c.correct);
        EXPECT_EQ(t.app.state.currentQuestion, 1);
        EXPECT_FALSE(t.app.state.inputReady);
    });
    t.events.runUntilIdle();

    ASSERT_TRUE(checked);
    expectCountedOnce(t, c.correct);
    EXPECT_EQ(t.app.state.currentQuestion, c.correct ? 2 : 1);
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_FALSE(lit(t, Lamp::red));
    EXPECT_TRUE(t.app.state.inputReady);
    EXPECT_EQ(t.midi.notes().size(), notesBefore) << "a played answer sounds no note of its own";
}

// The microphone hears the sounding pitch, the keyboard's key is the written one: a tone above on
// the trumpet staff, a major third above on the bugle staff. The partial matters: an octave off
// is wrong.
INSTANTIATE_TEST_SUITE_P(Staffs, PlayedJudgement,
                         ::testing::Values(Played{"trebleMic", "0", mic, 0, true},
                                           Played{"trebleMicSemitoneLow", "0", mic, -1, false},
                                           Played{"trebleMicOctaveUp", "0", mic, 12, false},
                                           Played{"bassKeyboard", "1", keyboard, 0, true},
                                           Played{"trumpetMicSounding", "2", mic, 0, true},
                                           Played{"trumpetMicWritten", "2", mic, 2, false},
                                           Played{"trumpetKeyboardWritten", "2", keyboard, 2, true},
                                           Played{"trumpetKeyboardSounding", "2", keyboard, 0, false},
                                           Played{"bugleMicSounding", "3", mic, 0, true},
                                           Played{"bugleKeyboardWritten", "3", keyboard, 4, true},
                                           Played{"bugleKeyboardTone", "3", keyboard, 2, false},
                                           Played{"fluteMic", "4", mic, 0, true},
                                           Played{"fluteKeyboardOctaveDown", "4", keyboard, -12, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayedAnswer, TheCorrectLampStaysItsNineTicksAfterAShortNote) {
    TestApp t;
    startListening(t, mic);
    t.events.playNote(mic, soundingNow(t), 1000, 1010);
    bool steppedEarly = false;
    t.events.at(1060, [&] { steppedEarly = t.app.state.currentQuestion == 2 && lit(t, Lamp::green); });
    t.events.runUntilIdle();
    EXPECT_TRUE(steppedEarly) << "the next question shows at the first tick, the lamp still lit";
    EXPECT_EQ(t.app.state.currentQuestion, 2);
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_EQ(t.events.now(), 1000 + 9 * 50); // the lamp goes out after nine ticks
}

TEST(PlayedAnswer, OneJudgementForEveryPlayedNote) {
    TestApp t;
    startListening(t, keyboard);
    const int wrong = soundingNow(t) + 1;
    // The same key reported twice through two routes, and a long held wrong note.
    t.events.playNote(keyboard, wrong, 1000, 2500);
    t.events.reportNoteOn(keyboard, wrong, 1020);
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.wrongCount, 1);
    EXPECT_EQ(t.app.state.currentQuestion, 1);

    // Played again after its end: a new judgement.
    t.events.playNote(keyboard, wrong, 3000, 3100);
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.wrongCount, 2);
}

TEST(PlayedAnswer, TheRedLampLastsTenTicksAndUntilTheNoteEnds) {
    TestApp t;
    startListening(t, mic);
    t.events.playNote(mic, soundingNow(t) + 2, 1000, 1920);
    t.events.at(1900, [&] { EXPECT_TRUE(lit(t, Lamp::red)); });
    t.events.runUntilIdle();
    // The end arrives with the pump of 1950, is looked at after that tick's wait, then one tick more.
    EXPECT_EQ(t.events.now(), 2050);
    EXPECT_FALSE(lit(t, Lamp::red));
}

TEST(PlayedAnswer, AWrongNoteShowsItsWrittenHeadOnlyWhileTheRedLampIsLit) {
    TestApp t;
    startListening(t, mic, "2"); // trumpet: written a tone above the sound
    const int heard = soundingNow(t) + 5;
    t.events.playNote(mic, heard, 1000, 1100);
    std::optional<int> shown;
    t.events.at(1200, [&] { shown = t.app.form.heardHead; });
    t.events.runUntilIdle();
    EXPECT_EQ(shown, heard + 2);
    EXPECT_FALSE(t.app.form.heardHead.has_value());

    // A letter answer's red lamp shows no head.
    tap(t, letterC, 3000);
    t.events.at(3100, [&] { shown = t.app.form.heardHead; });
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.wrongCount, 2);
    EXPECT_FALSE(shown.has_value());
}

struct Refused {
    const char* name;
    std::function<void(TestApp&)> arrange; // before the note at 1000
};

void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}

class PlayedGate : public ::testing::TestWithParam<Refused> {};

TEST_P(PlayedGate, RefusesAndCountsNothing) {
    TestApp t;
    start(t);
    setListenDeviceAvailable(t.app, mic, true);
    chooseListenDevice(t.app, mic, true);
    GetParam().arrange(t);
    t.events.runUntilIdle(900);
    const Snapshot before = snapshot(t);
    t.events.playNote(mic, soundingNow(t), 1000, 1100);
    t.events.runUntilIdle();
    EXPECT_EQ(snapshot(t), before);
}

INSTANTIATE_TEST_SUITE_P(Gates, PlayedGate,
                         ::testing::Values(Refused{"positionZero", [](TestApp&) {}},
                                           Refused{"tickCleared",
                                                   [](TestApp& t) {
                                                       tap(t, key::right, 0);
                                                       chooseListenDevice(t.app, mic, false);
                                                   }},
                                           Refused{"deviceUnusable",
                                                   [](TestApp& t) {
                                                       tap(t, key::right, 0);
                                                       setListenDeviceAvailable(t.app, mic, false, "none");
                                                   }},
                                           Refused{"otherDeviceOnly",
                                                   [](TestApp& t) {
                                                       tap(t, key::right, 0);
                                                       setListenDeviceAvailable(t.app, keyboard, true);
                                                       chooseListenDevice(t.app, keyboard, true);
                                                       chooseListenDevice(t.app, mic, false);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayedAnswer, IsRefusedWhileALetterAnswerHoldsItsKey) {
    TestApp t;
    startListening(t, mic);
    const int a3 = soundingNow(t);
    t.events.holdKey(letterA, 1000, 1500, 0, 0); // correct, held
    t.events.playNote(mic, a3 + 2, 1200, 1300);  // judged nowhere: the letter's key is still down
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.correctCount, 1);
    EXPECT_EQ(t.app.state.wrongCount, 0);
    EXPECT_EQ(t.app.state.currentQuestion, 2);
}

TEST(PlayedAnswer, IsJudgedNestedAgainstTheNextQuestionAfterARelease) {
    TestApp t;
    startListening(t, keyboard);
    tap(t, letterA, 1000);                           // correct: B3 is on show from 1050
    t.events.playNote(keyboard, noteB3, 1120, 1200); // inside the letter's hold
    t.events.runUntilIdle();
    EXPECT_EQ(t.app.state.correctCount, 2);
    EXPECT_EQ(t.app.state.currentQuestion, 3);
    EXPECT_FALSE(lit(t, Lamp::green));
}

TEST(PlayedAnswer, ClearingTheTickWhileANoteSoundsEndsItsHold) {
    TestApp t;
    startListening(t, mic);
    t.events.playNote(mic, soundingNow(t), 1000, 1'000'000); // the end never comes in time
    t.events.at(2000, [&] { chooseListenDevice(t.app, mic, false); });
    t.events.runUntilIdle(3000);
    EXPECT_EQ(t.app.state.currentQuestion, 2);
    EXPECT_FALSE(lit(t, Lamp::green));
    EXPECT_TRUE(t.app.state.inputReady);
}

TEST(PlayedAnswer, ClosingTheWindowWhileANoteSoundsLeavesAtOnce) {
    TestApp t;
    startListening(t, mic);
    t.events.playNote(mic, soundingNow(t) + 3, 1000, 1'000'000);
    t.events.at(1500, [&] { formUnload(t.app); });
    const std::size_t writes = t.profile.writes.size();
    t.events.runUntilIdle();
    EXPECT_TRUE(t.app.closed);
    EXPECT_LE(t.events.now(), 1550);
    EXPECT_GT(t.profile.writes.size(), writes);
    EXPECT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_TRUE(t.midi.sounding().empty());
}

} // namespace
} // namespace lirabel::test
