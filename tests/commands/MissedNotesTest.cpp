// SPDX-License-Identifier: GPL-3.0-or-later
// Missed notes asked again, in virtual time through the real command paths: what a run of answers
// leads to, question by question, for letters, valve chords and notes played on a MIDI keyboard,
// with the set in table order and shuffled.

#include "CommandFixture.h"
#include "ValveChords.h"

#include "commands/Commands.h"
#include "commands/Dispatch.h"
#include "drill/ModMain.h"
#include "names/PictureIds.h"
#include "options/ListenChoices.h"
#include "options/PracticeChoices.h"
#include "options/StartupShutdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace lirabel::test {
namespace {

enum class Form { letters, chords, played };

const char* formName(Form f) {
    switch (f) {
    case Form::letters: return "Letters";
    case Form::chords: return "Chords";
    case Form::played: return "Played";
    }
    return "";
}

// One program run that answers the question on show in one of the three ways and writes down
// where every step leads: "k" for question k of the set, "k>j" for a missed note asked again
// after question k, named by the number it had when it was last asked as a set question.
class Learner {
public:
    Learner(Form form, bool shuffled, bool missedAgain) : form_(form) {
        const char* staff = form == Form::chords ? "2" : "0";
        start(t, {{"Option1", staff}, {"Option2", "0"}, {"Check4", "0"}, {"Check5", shuffled ? "1" : "0"}});
        if (form == Form::played) {
            setListenDeviceAvailable(t.app, HeardSource::midiKeyboard, true);
            chooseListenDevice(t.app, HeardSource::midiKeyboard, true);
        }
        if (missedAgain) chooseMissedAgain(t.app, true);
    }

    // n: Right, b: Back, j: Right up to question N-1, r: a right answer, w: a wrong one.
    std::string act(char a) {
        switch (a) {
        case 'n': press({key::right}); break;
        case 'b': press({key::left}); break;
        case 'j':
            while (t.app.state.currentQuestion < t.app.state.questionCount - 1) press({key::right});
            break;
        default: answer(a == 'r'); break;
        }
        return where();
    }

    int count() const { return t.app.state.questionCount; }
    TestApp t;

private:
    void press(const std::vector<int>& codes) {
        const Ms at = t.events.now() + 20;
        for (int code : codes) t.events.holdKey(code, at, at + 60);
        t.events.runUntilIdle();
    }

    void answer(bool right) {
        const QuestionRow row = currentRow(t.app);
        if (form_ == Form::letters) {
            press({right ? row.letterCode : (row.letterCode == key::letterC ? key::letterD : key::letterC)});
        } else if (form_ == Form::chords) {
            std::vector<int> valves = chordFor(row.fingeringPicture);
            if (!right) valves = valves == std::vector<int>{0} ? std::vector<int>{1} : std::vector<int>{0};
            std::vector<int> codes;
            for (int v : valves) codes.push_back(key::digit0 + v);
            press(codes);
        } else {
            const int note = playedTarget(t.app, HeardSource::midiKeyboard) + (right ? 0 : 1);
            const Ms at = t.events.now() + 20;
            t.events.playNote(HeardSource::midiKeyboard, note, at, at + 60);
            t.events.runUntilIdle();
        }
    }

    std::string where() {
        const auto& s = t.app.state;
        const std::string k = std::to_string(s.currentQuestion);
        if (!s.missed.returning) {
            askedAs_[s.missed.returning.value_or(currentRow(t.app)).notePicture] = s.currentQuestion;
            return k;
        }
        return k + ">" + std::to_string(askedAs_[s.missed.returning->notePicture]);
    }

    Form form_;
    std::map<int, int> askedAs_;
};

// "N" and "N-1" stand for the set's last two questions, whatever its size.
std::string resolve(const std::string& token, int n) {
    std::string out, part;
    auto flush = [&] {
        if (part == "N") part = std::to_string(n);
        if (part == "N-1") part = std::to_string(n - 1);
        out += part;
        part.clear();
    };
    for (char c : token) {
        if (c == '>') {
            flush();
            out += '>';
        } else {
            part += c;
        }
    }
    flush();
    return out;
}

struct Row {
    const char* name;
    const char* actions;  // after the first Right, which shows question 1
    const char* expected; // where each action leads
};

const Row rows[] = {
    // The right retry counts as the first of the two; the return answered right is the second.
    {"MissRetryReturnLeaves", "wrrrrrrrrrr", "1 2 3 3>1 4 5 6 7 8 9 10"},
    // Skipped, the miss comes back third after it, and again eight questions after that return.
    {"SkippedMissComesBackTwice", "wnnnrrrrrrrrrr", "1 2 3 3>1 4 5 6 7 8 9 10 10>1 11 12"},
    // A miss on its return starts its schedule again from there.
    {"MissOnReturnStartsAgain", "wnnnwrrrrrr", "1 2 3 3>1 3>1 4 5 5>1 6 7 8"},
    // Back from a returning note goes to the question it follows, and the note is next again.
    {"BackFromReturn", "wnnnbnrr", "1 2 3 3>1 3 3>1 4 5"},
    // Two misses come back in the order they were missed, never two in a row: the set moves on
    // between them.
    {"TwoMissesInTurn", "wnwnnnnrr", "1 2 2 3 3>1 4 4>2 5 6"},
    // At the end of the set the wrap comes first; the return is asked in the new pass.
    {"ReturnDueAcrossTheWrap", "jwnnnr", "N-1 N-1 N 1 1>N-1 2"},
    {"MissOnTheLastQuestion", "jnwnnnr", "N-1 N N 1 2 2>N 3"},
};

struct Case {
    Row row;
    Form form;
    bool shuffled;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.row.name) + formName(info.param.form) +
           (info.param.shuffled ? "Shuffled" : "");
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Row& r : rows)
        for (Form f : {Form::letters, Form::chords, Form::played})
            for (bool shuffled : {false, true}) cases.push_back({r, f, shuffled});
    return cases;
}

bool isPermutation(const DrillState& s) {
    std::vector<int> order(s.questionOrder.begin() + 1, s.questionOrder.begin() + 1 + s.questionCount);
    std::sort(order.begin(), order.end());
    std::vector<int> identity(order.size());
    std::iota(identity.begin(), identity.end(), 1);
    return order == identity;
}

class MissedNotesSchedule : public ::testing::TestWithParam<Case> {};

TEST_P(MissedNotesSchedule, LeadsToTheseQuestions) {
    const Case& c = GetParam();
    Learner l(c.form, c.shuffled, true);
    ASSERT_EQ(l.act('n'), "1");
    std::vector<std::string> got, want;
    std::istringstream expected(c.row.expected);
    for (std::string token; expected >> token;) want.push_back(resolve(token, l.count()));
    for (const char* a = c.row.actions; *a; ++a) {
        got.push_back(l.act(*a));
        EXPECT_TRUE(isPermutation(l.t.app.state)) << "after action " << (a - c.row.actions);
    }
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Answers, MissedNotesSchedule, ::testing::ValuesIn(allCases()), caseName);

// With the choice off the same answers lead through the set in its own order, with the same
// shuffles from the same random numbers, and Label2 never carries the mark.
TEST(MissedNotesOff, TheSetKeepsItsOrderAndShuffles) {
    for (const bool shuffled : {false, true}) {
        Learner off(Form::letters, shuffled, false);
        Learner on(Form::letters, shuffled, true);
        off.act('n');
        on.act('n');
        std::vector<std::string> path;
        for (int i = 0; i < 2 * off.count() + 3; ++i) {
            const char a = i % 3 == 0 ? 'w' : 'n';
            path.push_back(off.act(a));
            on.act(a);
            EXPECT_EQ(off.t.app.form.label2.text.find(returningMark), std::string::npos);
        }
        // A wrong answer stays, every Right steps on, and the set wraps after its last question.
        std::vector<std::string> plain;
        for (int i = 0, k = 1; i < static_cast<int>(path.size()); ++i) {
            if (i % 3 != 0) k = k % off.count() + 1;
            plain.push_back(std::to_string(k));
        }
        EXPECT_EQ(path, plain);
        EXPECT_EQ(off.t.app.state.questionOrder, on.t.app.state.questionOrder);
        EXPECT_EQ(off.t.app.state.table.notePicture, on.t.app.state.table.notePicture);
        EXPECT_TRUE(off.t.app.state.missed.notes.empty());
    }
}

// The mark of a returning note and the number of the question it follows; a reset forgets every
// missed note, and only the choice itself is ever written.
TEST(MissedNotesInMemory, ResetForgetsAndOnlyTheChoiceIsWritten) {
    Learner l(Form::letters, false, true);
    l.act('n');
    l.act('w');
    l.act('n');
    l.act('n');
    EXPECT_EQ(l.act('n'), "3>1");
    EXPECT_EQ(l.t.app.form.label2.text, std::string("3/13") + returningMark);
    EXPECT_EQ(l.t.app.form.image1.picture, 209); // C4, the note missed at question 1
    l.act('w');
    l.t.events.holdKey(key::esc, l.t.events.now() + 20, l.t.events.now() + 80);
    l.t.events.runUntilIdle();
    EXPECT_EQ(l.t.app.state.currentQuestion, 0);
    EXPECT_TRUE(l.t.app.state.missed.notes.empty());
    EXPECT_FALSE(l.t.app.state.missed.returning);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(l.act('n'), std::to_string(i));
    formUnload(l.t.app);
    std::vector<std::string> practice;
    for (const auto& w : l.t.profile.writes)
        if (w.rfind("Practice/", 0) == 0) practice.push_back(w);
    EXPECT_EQ(practice, std::vector<std::string>{"Practice/MissedAgain=1"});
}

// Unticked after it was chosen, the choice is written as 0 and the list is forgotten.
TEST(MissedNotesInMemory, UntickingWritesZeroAndForgets) {
    Learner l(Form::letters, false, true);
    l.act('n');
    l.act('w');
    chooseMissedAgain(l.t.app, false);
    EXPECT_TRUE(l.t.app.state.missed.notes.empty());
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(l.act('n'), std::to_string(i));
    formUnload(l.t.app);
    EXPECT_NE(std::find(l.t.profile.writes.begin(), l.t.profile.writes.end(), "Practice/MissedAgain=0"),
              l.t.profile.writes.end());
}

} // namespace
} // namespace lirabel::test
