// SPDX-License-Identifier: GPL-3.0-or-later
// The grey note's spelling, worked out below the window from the drill's question, against the
// pictures the window shows for every question of every staff: the clef drawn, and the flat of the
// asked note's picture.

#include "FakePlatform.h"

#include "commands/HeardSpelling.h"
#include "pictures/Catalogue.h"
#include "platform/EventPlatform.h"

#include <gtest/gtest.h>

#include <string>

namespace lirabel::test {
namespace {

TEST(HeardSpelling, FollowsTheClefAndTheFlatOfTheAskedNotesPictureOnEveryStaff) {
    // Each staff with its widest range.
    const struct {
        const char* staff;
        const char* range;
    } staffs[] = {{"0", "2"}, {"1", "2"}, {"2", "1"}, {"3", "1"}, {"4", "3"}};
    for (const auto& s : staffs) {
        TestApp t;
        t.profile.set("Config", "Check5", "0");
        t.profile.set("Config", "Option1", s.staff);
        t.profile.set("Config", "Option2", s.range);
        t.load();
        int flats = 0;
        ASSERT_GT(t.app.state.questionCount, 0) << s.staff;
        while (t.app.state.currentQuestion < t.app.state.questionCount) {
            const int before = t.app.state.currentQuestion;
            const auto at = t.events.now() + 10;
            t.events.holdKey(key::right, at, at + 5);
            t.events.runUntilIdle();
            ASSERT_GT(t.app.state.currentQuestion, before);
            const Form& f = t.app.form;
            const std::string where =
                std::string("staff ") + s.staff + " question " + std::to_string(t.app.state.currentQuestion);
            EXPECT_FALSE(heardSpelling(t.app)) << where << ": no grey note, nothing to spell";
            t.app.form.heardHead = 62;
            const auto spelling = heardSpelling(t.app);
            ASSERT_TRUE(spelling) << where;
            EXPECT_EQ(spelling->written, 62);
            const auto asked = pictures::noteGlyph(f.image1.picture);
            ASSERT_TRUE(asked) << where;
            EXPECT_EQ(spelling->preferFlat, asked->accidental == pictures::Accidental::Flat) << where;
            EXPECT_EQ(spelling->bassClef, pictures::familyOf(f.image2.picture) == pictures::Family::BassClef)
                << where;
            flats += spelling->preferFlat;
            t.app.form.heardHead.reset();
        }
        if (std::string(s.staff) == "2") {
            EXPECT_GT(flats, 0) << "the trumpet staff writes flats";
        }
    }
}

} // namespace
} // namespace lirabel::test
