// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the options see it: the choices restored through their own click handling while
// not yet ready, then one reset that builds the first set.

#include "FakePlatform.h"
#include "names/PictureIds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lirabel {
namespace {

// Every test works on a fresh TestApp whose platform is faked: it writes any saved choices into
// the profile, calls load(), then reads the form, the state and what the fakes recorded. The
// choices have to be in the profile before load(), since the checks look at what loading made of
// them. The seed count of the fake random source serves as the number of times a question set was
// built.
Look lookOf(const Form& f, LabelButton b) {
    return f.looks[static_cast<std::size_t>(b)];
}

TEST(Startup, AFirstRunOffersOnlyNext) {
    test::TestApp t;
    t.load();
    const auto& f = t.app.form;
    EXPECT_EQ(f.option1Selected(), 0);
    EXPECT_EQ(f.option2Selected(), 1);
    // Ticks 1, 4 and 5 are on and 2 and 3 off; the loop checks both sides, so a stray extra tick
    // fails too.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(f.ticked(n), n == 1 || n == 4 || n == 5) << "Check" << n;
    EXPECT_EQ(lookOf(f, LabelButton::next), Look::available);
    for (const LabelButton b : {LabelButton::back, LabelButton::reset, LabelButton::showNote,
                                LabelButton::showSyllable, LabelButton::playSound})
        EXPECT_EQ(lookOf(f, b), Look::unavailable) << static_cast<int>(b);
    EXPECT_EQ(f.label1.text, "# v0.60");
    EXPECT_EQ(f.label2.text, "0/17");
    EXPECT_EQ(f.image1.picture, picture::staff);
    EXPECT_EQ(f.image2.picture, picture::trebleClef);
    EXPECT_EQ(f.label8[1].text, "階名を表示");
    EXPECT_EQ(t.random.seeds, 1) << "one shuffled build";
    EXPECT_EQ(f.parkFocusCount, 0) << "start-up leaves the focus where it is";
    // One staff selection, and its programme goes to the output opened before it.
    ASSERT_EQ(t.midi.sent.size(), 1u);
    // The low byte 0xC0 is a MIDI program change on the first channel, and the zero byte above it
    // selects programme 0.
    EXPECT_EQ(t.midi.sent[0].message, 0x000000C0u);
    EXPECT_EQ(t.midi.sent[0].out, t.midi.opened.at(0));
    EXPECT_TRUE(t.app.formReady);
}

TEST(Startup, SavedTrumpetWithSyllableAndFingeringFixed) {
    test::TestApp t;
    // Saved values are text, even for numbers and ticks.
    t.profile.set("Config", "Option1", "2");
    t.profile.set("Config", "Check2", "1");
    t.profile.set("Config", "Check3", "1");
    t.load();
    const auto& f = t.app.form;
    EXPECT_TRUE(f.check[3].enabled);
    EXPECT_EQ(f.label8[1].text, "階名＆Tp指");
    EXPECT_EQ(lookOf(f, LabelButton::showSyllable), Look::unavailable);
    EXPECT_FALSE(f.image3[0].visible);
    EXPECT_FALSE(f.image3[1].visible);
    EXPECT_EQ(f.image4.picture, picture::blankFingering);
}

TEST(Startup, BuildsTheQuestionSetExactlyOnce) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        int count;
    };
    const Case cases[] = {
        {"first run", {}, 17},
        {"bass, one ledger line", {{"Option1", "1"}, {"Option2", "0"}}, 13},
        {"treble, three ledger lines", {{"Option2", "2"}}, 23},
        {"trumpet, one ledger line", {{"Option1", "2"}, {"Option2", "0"}}, 31},
        {"bugle", {{"Option1", "3"}}, 6},
        {"flute with a range it forces away", {{"Option1", "4"}, {"Option2", "1"}}, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestApp t;
        for (const auto& [key, value] : c.settings) t.profile.set("Config", key, value);
        t.load();
        // The count alone could not reveal a second build, because rebuilding with the same
        // choices gives the same number of questions; the seeds would then read 2.
        EXPECT_EQ(t.random.seeds, 1);
        EXPECT_EQ(t.app.state.questionCount, c.count);
        EXPECT_EQ(t.app.state.currentQuestion, 0);
        EXPECT_EQ(t.app.form.label2.text, "0/" + std::to_string(c.count));
        EXPECT_EQ(t.app.form.parkFocusCount, 0);
    }
}

} // namespace
} // namespace lirabel
