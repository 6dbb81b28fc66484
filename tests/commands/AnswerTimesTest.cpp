// SPDX-License-Identifier: GPL-3.0-or-later
// Answer times in virtual time: each answer timed from its question's first frame to its own
// event's stamp, whatever the command loops were doing; the summary at the wrap; the map of key
// stamps onto the monotonic clock; and nothing of it with the choice off.

#include "CommandFixture.h"

#include "commands/Commands.h"
#include "drill/AnswerTimes.h"
#include "names/PictureIds.h"
#include "options/ListenChoices.h"
#include "options/PracticeChoices.h"
#include "platform/EventTimeMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lirabel::test {
namespace {

QuestionRow rowWithPicture(int picture) {
    QuestionRow r{};
    r.notePicture = picture;
    return r;
}

std::vector<TimedAnswer> passOf(const std::vector<std::int64_t>& times) {
    std::vector<TimedAnswer> pass;
    for (std::size_t i = 0; i < times.size(); ++i)
        pass.push_back({rowWithPicture(static_cast<int>(i) + 1), times[i]});
    return pass;
}

// Rows answered, by their place in the pass (1 = first answered).
std::vector<int> placesOf(const std::vector<TimedAnswer>& answers) {
    std::vector<int> places;
    for (const TimedAnswer& a : answers) places.push_back(a.row.notePicture);
    return places;
}

TEST(AnswerSummary, MiddleAnswerAndThreeSlowest) {
    struct Case {
        std::vector<std::int64_t> times;
        int medianPlace;
        std::vector<int> slowestPlaces;
    };
    const Case cases[] = {
        {{700}, 1, {1}},
        {{900, 300}, 2, {1, 2}}, // even count: the faster middle answer
        {{300, 700, 1500}, 2, {3, 2, 1}},
        {{500, 100, 900, 300, 700}, 1, {3, 5, 1}},
        {{400, 400, 400, 400}, 2, {1, 2, 3}}, // equal times keep the order they came in
        {{0, 2000, 50, 2000, 10, 1999, 7}, 3, {2, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.times));
        const auto s = summarizeAnswerTimes(passOf(c.times));
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->median.row.notePicture, c.medianPlace);
        EXPECT_EQ(s->median.ms, c.times[static_cast<std::size_t>(c.medianPlace - 1)]);
        EXPECT_EQ(placesOf(s->slowest), c.slowestPlaces);
    }
    EXPECT_FALSE(summarizeAnswerTimes({}).has_value());
}

TEST(AnswerTiming, OnlyTheFirstAnswerAfterTheFirstFrameIsTimed) {
    AnswerTiming t;
    startQuestionTiming(t);
    noteAnswerTime(t, rowWithPicture(1), 1000); // no frame yet: not timed
    questionPresented(t, 2000);
    questionPresented(t, 2016);                        // a later frame of the same question changes nothing
    noteAnswerTime(t, rowWithPicture(1), noInputTime); // no stamp: not timed
    noteAnswerTime(t, rowWithPicture(1), 2300);
    noteAnswerTime(t, rowWithPicture(1), 2900); // the retry
    startQuestionTiming(t);
    questionPresented(t, 3000);
    noteAnswerTime(t, rowWithPicture(2), 2990); // typed ahead of its frame
    ASSERT_EQ(t.pass.size(), 2u);
    EXPECT_EQ(t.pass[0].ms, 300);
    EXPECT_EQ(t.pass[1].ms, 0);
    EXPECT_TRUE(takePassSummary(t).has_value());
    EXPECT_TRUE(t.pass.empty());
}

TEST(EventTimeMap, KeepsTheLeastDelayAndStartsAfreshOnAJump) {
    platform::EventTimeMap map;
    struct Step {
        std::int64_t stamp, delivered, want;
    };
    // Server clock 1,000,000 ms ahead of ours, less a delivery delay of 3 ms at best.
    const Step steps[] = {
        {1'000'100, 112, 112}, // the first delivery sets the map: 12 ms late, taken as on time
        {1'000'200, 203, 203}, // 3 ms late: a closer map
        {1'000'300, 340, 303}, // 40 ms late (a busy loop): the stamp's own time
        {1'000'400, 404, 403}, // later deliveries never push the map back
        {500, 9000, 9000},     // the server clock wrapped: a fresh map
        {600, 9101, 9100},
    };
    for (const Step& s : steps) EXPECT_EQ(map.toMonotonic(s.stamp, s.delivered), s.want) << s.stamp;
}

// A run on the treble staff in table order, with the window's first frames of each question
// presented by the test where the real window's flush would take them.
class TimedRun {
public:
    explicit TimedRun(bool answerTimes, bool played = false) {
        start(t, {{"Option1", "0"}, {"Option2", "0"}, {"Check4", "0"}});
        if (played) {
            setListenDeviceAvailable(t.app, HeardSource::midiKeyboard, true);
            chooseListenDevice(t.app, HeardSource::midiKeyboard, true);
        }
        if (answerTimes) chooseAnswerTimes(t.app, true);
    }

    void next() {
        const Ms at = t.events.now() + 20;
        t.events.holdKey(key::right, at, at + 60);
        t.events.runUntilIdle();
    }

    // The question on show gets its first frame `lag` ms from now and is answered `delay` ms
    // after it, by letter or by a note on the MIDI keyboard; the answer is right unless told.
    void answer(Ms delay, bool right = true, bool played = false, Ms lag = 9) {
        const Ms frame = t.events.now() + lag;
        t.events.at(frame, [this, frame] { questionPresented(t.app.state.timing, frame); });
        const QuestionRow row = currentRow(t.app);
        if (played) {
            const int note = playedTarget(t.app, HeardSource::midiKeyboard) + (right ? 0 : 1);
            t.events.playNote(HeardSource::midiKeyboard, note, frame + delay, frame + delay + 80);
        } else {
            const int code = right ? row.letterCode : (row.letterCode == letterC ? key::letterD : letterC);
            t.events.holdKey(code, frame + delay, frame + delay + 80);
        }
        t.events.runUntilIdle();
    }

    std::vector<std::int64_t> times() const {
        std::vector<std::int64_t> ms;
        for (const TimedAnswer& a : t.app.state.timing.pass) ms.push_back(a.ms);
        return ms;
    }

    TestApp t;
};

TEST(AnswerTimes, EachAnswerIsTimedFromItsFirstFrameToItsOwnStamp) {
    for (bool played : {false, true}) {
        SCOPED_TRACE(played ? "played" : "letters");
        TimedRun run(true, played);
        run.next();
        const std::vector<Ms> delays = {300, 700, 1500, 41};
        for (Ms d : delays) run.answer(d, true, played);
        EXPECT_EQ(run.times(), std::vector<std::int64_t>(delays.begin(), delays.end()));
    }
}

TEST(AnswerTimes, AKeyHeldBackBehindAWaitIsTimedByItsOwnStamp) {
    // Each new question sounds for its least time; a letter pressed meanwhile waits its turn.
    TestApp t;
    start(t, {{"Option1", "0"}, {"Option2", "0"}, {"Check4", "1"}});
    chooseAnswerTimes(t.app, true);
    const Ms right = t.events.now() + 20;
    t.events.holdKey(key::right, right, right + 40);
    t.events.at(right + 5, [&t, right] { questionPresented(t.app.state.timing, right + 5); });
    const Ms letter = right + 35;
    Ms judgedAt = -1;
    t.app.commandObserver = [&](int code, bool starting) {
        if (starting && code == letterA) judgedAt = t.events.now();
    };
    t.events.holdKey(letterA, letter, letter + 60);
    t.events.runUntilIdle();
    ASSERT_GT(judgedAt, letter) << "the letter waited behind the note";
    ASSERT_EQ(t.app.state.timing.pass.size(), 1u);
    EXPECT_EQ(t.app.state.timing.pass[0].ms, 30);
}

TEST(AnswerTimes, AWrongAnswerIsTimedAndItsRetryIsNot) {
    TimedRun run(true);
    run.next();
    run.answer(450, false);
    const QuestionRow asked = currentRow(run.t.app);
    run.answer(200, true); // the retry, long after the question's first frame
    ASSERT_EQ(run.times(), std::vector<std::int64_t>{450});
    EXPECT_EQ(run.t.app.state.timing.pass[0].row, asked);
}

TEST(AnswerTimes, TheWrapShowsThePassUntilTheNextKeyWhichIsHandledAsUsual) {
    TimedRun run(true);
    run.next();
    const int n = run.t.app.state.questionCount;
    ASSERT_GE(n, 4);
    // The last three questions are the slowest, the slowest of all the next-to-last.
    std::vector<Ms> delays;
    for (int q = 1; q <= n; ++q)
        delays.push_back(q == n - 1 ? 2100 : q == n ? 1900 : q == n - 2 ? 1700 : 300 + q);
    std::vector<QuestionRow> asked;
    for (int q = 1; q <= n; ++q) {
        ASSERT_EQ(run.t.app.state.currentQuestion, q);
        asked.push_back(currentRow(run.t.app));
        run.answer(delays[static_cast<std::size_t>(q - 1)]);
        if (q < n) {
            EXPECT_FALSE(run.t.app.form.answerSummary.has_value()) << q;
        }
    }
    // The right answer to question n moved on over the wrap to the new pass's first question.
    ASSERT_EQ(run.t.app.state.currentQuestion, 1);
    ASSERT_TRUE(run.t.app.form.answerSummary.has_value());
    const AnswerSummary s = *run.t.app.form.answerSummary;
    // Sorted, the pass is 301, 302, ... then 1700, 1900, 2100: the middle one is the (n-1)/2-th.
    const int middle = (n - 1) / 2;
    EXPECT_EQ(s.median.ms, 301 + middle);
    EXPECT_EQ(s.median.row, asked[static_cast<std::size_t>(middle)]);
    ASSERT_EQ(s.slowest.size(), 3u);
    EXPECT_EQ(s.slowest[0].ms, 2100);
    EXPECT_EQ(s.slowest[1].ms, 1900);
    EXPECT_EQ(s.slowest[2].ms, 1700);
    EXPECT_EQ(s.slowest[0].row, asked[static_cast<std::size_t>(n - 2)]);
    EXPECT_EQ(s.slowest[1].row, asked[static_cast<std::size_t>(n - 1)]);
    EXPECT_EQ(s.slowest[2].row, asked[static_cast<std::size_t>(n - 3)]);
    EXPECT_TRUE(run.t.app.state.timing.pass.empty()) << "a fresh pass";

    // The next key takes the picture away and does what it always does.
    run.next();
    EXPECT_FALSE(run.t.app.form.answerSummary.has_value());
    EXPECT_EQ(run.t.app.state.currentQuestion, 2);
}

TEST(AnswerTimes, OffMeasuresAndShowsNothingAndAResetForgetsThePass) {
    {
        TimedRun run(false);
        run.next();
        const int n = run.t.app.state.questionCount;
        for (int q = 1; q <= n; ++q) run.answer(500);
        EXPECT_EQ(run.t.app.state.currentQuestion, 1) << "wrapped";
        EXPECT_TRUE(run.t.app.state.timing.pass.empty());
        EXPECT_EQ(run.t.app.state.timing.inputAt, noInputTime);
        EXPECT_EQ(run.t.app.state.timing.showing, 0u);
        EXPECT_FALSE(run.t.app.form.answerSummary.has_value());
    }
    {
        TimedRun run(true);
        run.next();
        run.answer(500);
        ASSERT_EQ(run.times().size(), 1u);
        const Ms at = run.t.events.now() + 20;
        run.t.events.holdKey(key::esc, at, at + 60);
        run.t.events.runUntilIdle();
        EXPECT_TRUE(run.times().empty());
        // Unticking forgets too, and a summary on show goes with it.
        run.next();
        run.answer(500);
        run.t.app.form.answerSummary = summarizeAnswerTimes(run.t.app.state.timing.pass);
        chooseAnswerTimes(run.t.app, false);
        EXPECT_TRUE(run.times().empty());
        EXPECT_FALSE(run.t.app.form.answerSummary.has_value());
    }
}

} // namespace
} // namespace lirabel::test
