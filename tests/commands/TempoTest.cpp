// SPDX-License-Identifier: GPL-3.0-or-later
// Ten virtual minutes of answers and steps at a steady tempo, from an unhurried 1 a second to a
// mash of 20: no press is lost, the handlers nest no deeper than the keys held allow, the drill is
// at rest a second after the last key, and at 1 and 2 a second every note, lamp and step keeps the
// timing it has when nothing overlaps.
#include "CommandFixture.h"
#include "ValveChords.h"

#include "commands/Dispatch.h"
#include "names/PictureIds.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace lirabel::test {
namespace {

enum class Answers { correctLetters, wrongLetters, rightLeft, valves, mix };

struct Tempo {
    const char* name;
    Answers answers;
    int perSecond;
};

// A span of virtual time during which something was lit or held.
struct Span {
    Ms from, to;
    friend bool operator==(const Span&, const Span&) = default;
};

void PrintTo(const Span& s, std::ostream* os) {
    *os << "[" << s.from << ", " << s.to << ")";
}

// Records, for every wait, what the window showed while it lasted. A lamp put out and lit again
// between two waits shows as one span.
struct Timeline {
    std::vector<Span> green, red;
    std::vector<std::pair<Ms, int>> steps; // (time, question) each time the question on show changed
    int lastQuestion = -1;

    void record(const TestApp& t, Ms from, int ms) {
        add(green, lit(t, Lamp::green), from, from + ms);
        add(red, lit(t, Lamp::red), from, from + ms);
        if (t.app.state.currentQuestion != lastQuestion) {
            lastQuestion = t.app.state.currentQuestion;
            steps.emplace_back(from, lastQuestion);
        }
    }
    static void add(std::vector<Span>& spans, bool on, Ms from, Ms to) {
        if (!on || from == to) return;
        if (!spans.empty() && spans.back().to == from) {
            spans.back().to = to;
        } else {
            spans.push_back({from, to});
        }
    }
};

class TempoRow : public ::testing::TestWithParam<Tempo> {};

TEST_P(TempoRow, NothingLostBoundedAndAtRestSoonAfter) {
    const Tempo& row = GetParam();
    const bool trumpet = row.answers == Answers::valves;
    TestApp t;
    start(t, {{"Option1", trumpet ? "2" : "0"}});
    const int hold = t.app.state.sound.holdTicks;

    long delivered = 0;
    t.events.beforeEach = [&](const FakeEvents::Delivery& d) {
        using Kind = FakeEvents::Delivery::Kind;
        if ((d.kind == Kind::keyDown && !d.repeat) || (d.kind == Kind::mouseDown && d.code == 1)) ++delivered;
    };
    Timeline timeline;
    t.events.onWait = [&](Ms from, int ms) { timeline.record(t, from, ms); };

    // The keys each beat presses, chosen when the beat comes from what is on show then.
    std::vector<Span> heldSpans; // every key's hold, to count the keys held at once
    std::vector<Ms> beats;
    std::vector<int> expectedOrder; // the note each beat sounds, in turn
    std::vector<int> expectedSteps; // the question each beat moves to, in turn
    auto press = [&](int code, Ms down, Ms up) {
        t.events.holdKey(code, down, up);
        heldSpans.push_back({down, up});
    };
    const Ms from = 1'000;
    const Ms minutes = 10;
    const Ms end = from + minutes * 60'000;
    const Ms every = 1'000 / row.perSecond;
    int beat = 0;
    Ms nextBeat = from;
    // Each beat schedules the next, so the fake's queue of events stays short.
    std::function<void()> playBeat = [&] {
        nextBeat += every;
        if (nextBeat < end) t.events.at(nextBeat, playBeat);
        const Ms now = t.events.now();
        beats.push_back(now);
        const int letter = currentRow(t.app).letterCode;
        // Where this beat's answer or step takes the drill, and the note it sounds on the way.
        const int q = t.app.state.currentQuestion;
        const int onward = q == t.app.state.questionCount ? 1 : q + 1;
        switch (row.answers) {
        case Answers::correctLetters:
        case Answers::valves:
            expectedOrder.push_back(60 + currentRow(t.app).semitone);
            expectedSteps.push_back(onward);
            break;
        case Answers::rightLeft: {
            const int to = beat % 3 == 2 && q >= 2 ? q - 1 : onward;
            expectedOrder.push_back(60 + rowOf(t.app.state.table, to).semitone);
            expectedSteps.push_back(to);
            break;
        }
        default: break;
        }
        switch (row.answers) {
        case Answers::correctLetters: press(letter, now, now + 30); break;
        case Answers::wrongLetters:
            press(letter == key::letterC ? key::letterD : key::letterC, now, now + 30);
            break;
        case Answers::rightLeft: // two steps on, one back, never back to the blank position 0
            press(beat % 3 == 2 && t.app.state.currentQuestion >= 2 ? key::left : key::right, now, now + 30);
            break;
        case Answers::valves: {
            Ms at = now;
            for (int valve : chordFor(currentRow(t.app).fingeringPicture))
                press(key::digit0 + valve, at++, now + 80);
            break;
        }
        case Answers::mix: {
            static constexpr int cycle[] = {key::right, -1, key::space, -2,        key::up, key::esc,
                                            key::right, -1, key::down,  key::left, -1,      key::space};
            const int code = cycle[static_cast<std::size_t>(beat) % std::size(cycle)];
            if (code == -1) press(letter, now, now + 30);
            if (code == -2) press(letter == key::letterC ? key::letterD : key::letterC, now, now + 30);
            if (code == key::space) press(code, now, now + 120);
            // Down held past the auto-repeat delay: its repeats arrive while the others' loops wait.
            if (code == key::down) press(code, now, now + 800);
            if (code > 0 && code != key::space && code != key::down) press(code, now, now + 30);
            break;
        }
        }
        ++beat;
    };

    t.events.holdKey(key::right, 0, 20); // the first question
    t.events.runUntilIdle();
    t.events.at(from, playBeat);

    // At rest a second after the last key: no note, no lamp, nothing pressed, no handler
    // running; and from then on nothing changes on its own.
    struct Signature {
        int correct, wrong, question;
        std::size_t messages;
        std::array<Look, labelButtonCount> looks;
        bool operator==(const Signature&) const = default;
    };
    auto signature = [&] {
        const auto& s = t.app.state;
        return Signature{s.correctCount, s.wrongCount, s.currentQuestion, t.midi.sent.size(),
                         t.app.form.looks};
    };
    const Ms lastBeat = from + (end - 1 - from) / every * every;
    const Ms lastUp = lastBeat + (row.answers == Answers::mix ? 800 : 80); // the longest hold of a beat
    const Ms restAt = lastUp + 1'000;
    std::optional<Signature> atRest;
    bool restChecked = false, movedAfterRest = false;
    t.events.at(restAt, [&] {
        restChecked = true;
        EXPECT_EQ(t.app.nesting, 0) << "a command still runs a second after the last key";
        EXPECT_TRUE(t.midi.sounding().empty()) << "a note still sounds a second after the last key";
        EXPECT_FALSE(lit(t, Lamp::green) || lit(t, Lamp::red)) << "a lamp is still lit";
        for (Look l : t.app.form.looks) EXPECT_NE(l, Look::pressed) << "a button still looks pressed";
        atRest = signature();
    });
    for (Ms at = restAt + 50; at < restAt + 3'000; at += 50)
        t.events.at(at, [&] { movedAfterRest = movedAfterRest || signature() != *atRest; });
    t.events.runUntilIdle();

    ASSERT_TRUE(restChecked);
    EXPECT_FALSE(movedAfterRest) << "the drill judged, stepped, sounded or changed a look on its own";
    EXPECT_EQ(t.app.pressesHandled, delivered) << "presses delivered but never handled";

    // Nesting: at most 4 levels more than the keys held at once.
    int mostHeld = 0;
    for (const Span& a : heldSpans) {
        int n = 0;
        for (const Span& b : heldSpans) n += b.from <= a.from && a.from < b.to;
        mostHeld = std::max(mostHeld, n);
    }
    EXPECT_LE(t.app.deepestNesting, 4 + mostHeld);

    const auto& s = t.app.state;
    switch (row.answers) {
    case Answers::correctLetters:
    case Answers::valves:
        EXPECT_EQ(s.correctCount, static_cast<int>(beats.size()));
        EXPECT_EQ(s.wrongCount, 0);
        break;
    case Answers::wrongLetters:
        EXPECT_EQ(s.wrongCount, static_cast<int>(beats.size()));
        EXPECT_EQ(s.correctCount, 0);
        break;
    default: break;
    }

    if (row.answers == Answers::mix) return;
    // At every pace each note ends before the next begins, the notes come in the order of the
    // beats, and every beat moves the drill to its own next question, no more and no less.
    const Notes notes = t.midi.notes();
    std::vector<Span> sounded;
    std::vector<int> order;
    for (std::size_t i = 0; i + 1 < notes.size(); i += 2) {
        ASSERT_TRUE(notes[i].on && !notes[i + 1].on && notes[i].note == notes[i + 1].note) << "notes overlap";
        if (notes[i].at >= from) {
            sounded.push_back({notes[i].at, notes[i + 1].at});
            order.push_back(notes[i].note);
        }
    }
    EXPECT_EQ(order, expectedOrder);
    std::vector<int> stepsTo;
    for (const auto& [at, q] : timeline.steps)
        if (at >= from) stepsTo.push_back(q);
    EXPECT_EQ(stepsTo, expectedSteps);

    if (row.perSecond > 2) return;
    // Nothing overlaps at this pace: the timings are those of a single answer, every time.
    std::vector<Span> expectNotes, expectGreen, expectRed;
    std::vector<Ms> expectSteps;
    const Ms tickMs = 50;
    for (Ms b : beats) {
        switch (row.answers) {
        case Answers::correctLetters:
            expectNotes.push_back({b, b + hold * tickMs});
            Timeline::add(expectGreen, true, b, b + 9 * tickMs);
            expectSteps.push_back(b + tickMs); // the advance at the poll that sees the key up
            break;
        case Answers::wrongLetters: Timeline::add(expectRed, true, b, b + 10 * tickMs); break;
        case Answers::rightLeft:
            expectNotes.push_back({b, b + hold * tickMs});
            expectSteps.push_back(b);
            break;
        case Answers::valves:
            // The chord is judged at the first poll, 10 ms in; the chord changes at 80 ms and is
            // seen at the second tick's poll.
            expectNotes.push_back({b + 10, b + 10 + hold * tickMs});
            Timeline::add(expectGreen, true, b + 10, b + 10 + 9 * tickMs);
            expectSteps.push_back(b + 10 + 2 * tickMs);
            break;
        default: break;
        }
    }
    EXPECT_EQ(sounded, expectNotes);
    auto since = [&](const std::vector<Span>& spans) {
        std::vector<Span> out;
        for (const Span& sp : spans)
            if (sp.from >= from) out.push_back(sp);
        return out;
    };
    EXPECT_EQ(since(timeline.green), expectGreen);
    EXPECT_EQ(since(timeline.red), expectRed);
    if (!expectSteps.empty()) {
        std::vector<Ms> steps;
        for (const auto& [at, q] : timeline.steps)
            if (at >= from) steps.push_back(at);
        // A step seen by the first wait after it: steps made at top level show at the next wait.
        ASSERT_EQ(steps.size(), expectSteps.size());
        EXPECT_EQ(steps, expectSteps);
    }
}

std::vector<Tempo> tempos() {
    std::vector<Tempo> rows;
    for (int perSecond : {1, 2, 3, 5, 10, 20}) {
        rows.push_back({"correctLetters", Answers::correctLetters, perSecond});
        rows.push_back({"wrongLetters", Answers::wrongLetters, perSecond});
        rows.push_back({"rightLeftTaps", Answers::rightLeft, perSecond});
    }
    for (int perSecond : {1, 2, 3, 5}) rows.push_back({"valveChords", Answers::valves, perSecond});
    for (int perSecond : {2, 5, 10}) rows.push_back({"mixWithEscAndSpace", Answers::mix, perSecond});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(TenMinutes, TempoRow, ::testing::ValuesIn(tempos()), [](const auto& info) {
    return std::string(info.param.name) + "At" + std::to_string(info.param.perSecond) + "PerSecond";
});

} // namespace
} // namespace lirabel::test
