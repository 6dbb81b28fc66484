// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone's heard notes as the drill holds them: one sounds at a time, a new onset ends the
// one before, an end lets go only of the note that ended, and each fresh onset is handed back to
// be judged once.

#include "CommandFixture.h"

#include "commands/MicrophoneNotes.h"
#include "options/ListenChoices.h"

#include <gtest/gtest.h>

#include <vector>

namespace lirabel::test {
namespace {

constexpr HeardSource mic = HeardSource::microphone;
using Kind = listen::RuleEvent::Kind;

listen::RuleEvent event(Kind kind, int note) {
    listen::RuleEvent e{kind, {}};
    e.judgement.heardNote = note;
    return e;
}

struct Step {
    Kind kind;
    int note;
    std::optional<int> judged;  // what take() hands back to be judged
    std::vector<int> downAfter; // the microphone's notes held down after it
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

std::vector<int> downNotes(const Lirabel& app) {
    std::vector<int> out;
    for (int n = 0; n < midiNoteCount; ++n)
        if (app.heard.isDown(mic, n)) out.push_back(n);
    return out;
}

TEST(MicrophoneNotes, OneNoteSoundsAtATimeAndEachFreshOnsetIsJudgedOnce) {
    const Case cases[] = {
        {"a note and its end", {{Kind::judged, 57, 57, {57}}, {Kind::ended, 57, std::nullopt, {}}}},
        {"a new onset ends the note before",
         {{Kind::judged, 57, 57, {57}}, {Kind::judged, 59, 59, {59}}, {Kind::ended, 59, std::nullopt, {}}}},
        {"the end of an earlier note leaves the sounding one",
         {{Kind::judged, 57, 57, {57}}, {Kind::judged, 59, 59, {59}}, {Kind::ended, 57, std::nullopt, {59}}}},
        {"the same note attacked again is judged again",
         {{Kind::judged, 57, 57, {57}}, {Kind::judged, 57, 57, {57}}}},
        {"a note outside MIDI is never judged", {{Kind::judged, 200, std::nullopt, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp t;
        start(t);
        setListenDeviceAvailable(t.app, mic, true);
        chooseListenDevice(t.app, mic, true);
        MicrophoneNotes notes;
        for (const Step& s : c.steps) {
            EXPECT_EQ(notes.take(t.app, event(s.kind, s.note)), s.judged) << s.note;
            EXPECT_EQ(downNotes(t.app), s.downAfter) << s.note;
        }
        notes.clear(t.app);
        EXPECT_TRUE(downNotes(t.app).empty());
        EXPECT_EQ(notes.sounding(), -1);
    }
}

TEST(MicrophoneNotes, NothingIsJudgedWhileTheMicrophoneIsNotListenedTo) {
    TestApp t;
    start(t);
    setListenDeviceAvailable(t.app, mic, false, "マイクがありません");
    chooseListenDevice(t.app, mic, true);
    MicrophoneNotes notes;
    EXPECT_EQ(notes.take(t.app, event(Kind::judged, 57)), std::nullopt);
    EXPECT_TRUE(downNotes(t.app).empty());
}

} // namespace
} // namespace lirabel::test
