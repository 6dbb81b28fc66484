// SPDX-License-Identifier: GPL-3.0-or-later
// The [Practice] section: read with the same rules as the drill's keys, anything unreadable
// leaving the choice off, and written only when the user chose it in the menu during the run.

#include "FakePlatform.h"

#include "options/PracticeChoices.h"
#include "options/StartupShutdown.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lirabel::test {
namespace {

// Order and duplicates are kept, so a test comparing the whole list also catches a key written
// twice. The prefix must stand at position 0, which leaves out the drill's own entries such as
// "Config/Check5=1".
std::vector<std::string> practiceWrites(const MemoryProfile& p) {
    std::vector<std::string> out;
    for (const auto& w : p.writes)
        if (w.rfind("Practice/", 0) == 0) out.push_back(w);
    return out;
}

// Section and key are stored in lower case although the program writes "Practice/MissedAgain", so
// these cases also need a lookup that ignores case.
TEST(PracticeRestore, ReadsMissedAgainOrLeavesItOff) {
    const std::pair<const char*, bool> cases[] = {
        {nullptr, false}, {"1", true}, {" 1 ", true}, {"0", false},
        {"yes", false},   {"", false}, {"1x", false},
    };
    for (const auto& [stored, on] : cases) {
        TestApp t;
        // A null case stores nothing, which keeps a missing key distinct from one stored as an
        // empty string.
        if (stored) t.profile.set("practice", "missedagain", stored);
        t.load();
        EXPECT_EQ(t.app.form.practice.missedAgain, on) << (stored ? stored : "(missing)");
    }
    for (const auto& [stored, on] : cases) {
        TestApp t;
        if (stored) t.profile.set("practice", "answertimes", stored);
        t.load();
        EXPECT_EQ(t.app.form.practice.answerTimes, on) << (stored ? stored : "(missing)");
        // Only the answer times key was stored, so even with "1" there the other choice must stay
        // off.
        EXPECT_FALSE(t.app.form.practice.missedAgain);
    }
}

TEST(PracticeSave, WritesOnlyAChoiceMadeInTheMenu) {
    struct Case {
        const char* name;
        std::vector<bool> chosen; // the menu's ticks during the run, in order
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"never chosen", {}, {}},
        {"ticked", {true}, {"Practice/MissedAgain=1"}},
        {"ticked then cleared", {true, false}, {"Practice/MissedAgain=0"}},
    };
    for (const Case& c : cases) {
        TestApp t;
        t.load();
        // Emptied after loading, so only writes made by the choices and the unload are compared.
        t.profile.writes.clear();
        // For {true, false} this runs twice, yet a single "=0" is expected: the last state is
        // written once, at the latest on unload, and being back at the default does not suppress
        // it.
        for (bool on : c.chosen) chooseMissedAgain(t.app, on);
        formUnload(t.app);
        EXPECT_EQ(practiceWrites(t.profile), c.written) << c.name;
    }
}

TEST(PracticeSave, WritesAnswerTimesOnlyOnceChosenAndApartFromMissedAgain) {
    struct Case {
        const char* name;
        std::vector<bool> chosen;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"never chosen", {}, {}},
        {"ticked", {true}, {"Practice/AnswerTimes=1"}},
        {"ticked then cleared", {true, false}, {"Practice/AnswerTimes=0"}},
    };
    for (const Case& c : cases) {
        TestApp t;
        t.load();
        t.profile.writes.clear();
        for (bool on : c.chosen) chooseAnswerTimes(t.app, on);
        formUnload(t.app);
        // Comparing the whole section means a stray MissedAgain entry fails the case too, unlike
        // the Listen section, where one choice writes every key.
        EXPECT_EQ(practiceWrites(t.profile), c.written) << c.name;
    }
}

} // namespace
} // namespace lirabel::test
