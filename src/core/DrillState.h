// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MidiBackend.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lirabel {

inline constexpr int tableSlots = 40; // slot 0 is "no question", slots 1..39 hold a set

// The question table: five parallel columns, index i of each describing question i.
struct QuestionTable {
    std::array<std::int32_t, tableSlots> notePicture{};
    std::array<std::int32_t, tableSlots> namePicture{};
    std::array<std::int32_t, tableSlots> fingeringPicture{};
    std::array<std::int32_t, tableSlots> semitone{};   // semitones above middle C
    std::array<std::int32_t, tableSlots> letterCode{}; // key code of the capital letter, 65..71
};

// One question: a row of the table, or of a built-in set before it is written in.
struct QuestionRow {
    std::int32_t notePicture;
    std::int32_t letterCode;
    std::int32_t namePicture;
    std::int32_t semitone;
    std::int32_t fingeringPicture; // 0 where a set writes no fingering

    bool operator==(const QuestionRow&) const = default;
};

inline QuestionRow rowOf(const QuestionTable& table, int question) {
    const auto q = static_cast<std::size_t>(question);
    return {table.notePicture[q], table.letterCode[q], table.namePicture[q], table.semitone[q],
            table.fingeringPicture[q]};
}

// The MIDI output's share of the drill state.
struct SoundState {
    std::int32_t holdTicks = 0;       // least ticks a note that sounds on its own is held
    std::int32_t midiDeviceCount = 0; // outputs found at start-up
    platform::MidiHandle midiOut = 0; // opened output; 0 when none
};

// A note answered wrong that the drill asks again within this run (drill/MissedNotes.h).
struct MissedNote {
    QuestionRow row;
    std::int32_t rightInARow = 0; // right answers since its last wrong one
    std::int64_t dueAt = 0;       // the number of the showing it comes back at, or after
};

// Missed notes asked again: kept in memory only, cleared by every reset.
struct MissedNotes {
    std::vector<MissedNote> notes; // in the order they were first missed
    std::int64_t shown = 0;        // questions shown since the reset, set and returning alike
    // The missed note on show between two questions of the set, in place of the set's current
    // question; currentQuestion still names the set question it follows.
    std::optional<QuestionRow> returning;
};

// One answer's time: from the first frame that showed its question to the answer's own input
// event, in milliseconds of the monotonic clock.
struct TimedAnswer {
    QuestionRow row;
    std::int64_t ms = 0;
};

// What the learner sees at a wrap: the middle answer of the pass and its slowest ones.
struct AnswerSummary {
    TimedAnswer median;
    std::vector<TimedAnswer> slowest; // at most three, the slowest first
};

// Answer times, kept in memory for one pass of the set only (drill/AnswerTimes.h). Times are
// milliseconds of the monotonic clock; noInputTime where none is known.
inline constexpr std::int64_t noInputTime = -1;
struct AnswerTiming {
    std::uint64_t showing = 0;          // bumped for every question put on show
    std::int64_t shownAt = noInputTime; // when the window first presented that showing
    bool answered = false;              // that showing's first answer has been timed
    std::int64_t inputAt = noInputTime; // the time of the input event being handled
    std::vector<TimedAnswer> pass;      // the answers of this pass, in their order
};

// The one record every command shares (ModMain). Starts with every number 0 and every flag
// false; initDrillState makes it ready.
struct DrillState {
    QuestionTable table;
    std::int32_t questionCount = 0;
    std::array<std::int32_t, tableSlots> questionOrder{};
    std::int32_t currentQuestion = 0;
    std::int32_t correctCount = 0;
    std::int32_t wrongCount = 0;
    SoundState sound;
    MissedNotes missed;
    AnswerTiming timing;

    bool inputReady = false; // a next, back, play or answer command may start
    bool navReady = false;   // next and back may start (cleared while a valve chord is in use)
    bool soundReady = false; // the play command may start a note
    bool valve0Up = false;
    bool valve1Up = false;
    bool valve2Up = false;
    bool valve3Up = false;
    bool chordReady = false; // a new valve chord window may open
};

void initDrillState(DrillState& state);

} // namespace lirabel
