// SPDX-License-Identifier: GPL-3.0-or-later
// The [Display] section: the window's language, read with the drill's rules for unreadable values
// (Japanese), and written only when the user chose a language in the menu during the run.

#include "FakePlatform.h"

#include "options/DisplayChoices.h"
#include "options/StartupShutdown.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lirabel::test {
namespace {

struct Stored {
    const char* language; // nullptr: key missing
    const char* shown;
};

class DisplayRestore : public ::testing::TestWithParam<Stored> {};

TEST_P(DisplayRestore, ReadsTheLanguageOrJapanese) {
    const Stored& c = GetParam();
    TestApp t;
    if (c.language) t.profile.set("display", "LANGUAGE", c.language);
    t.load();
    EXPECT_EQ(t.app.form.display.language, c.shown);
    EXPECT_FALSE(t.app.form.display.changed);
}

INSTANTIATE_TEST_SUITE_P(Values, DisplayRestore,
                         ::testing::Values(Stored{nullptr, "ja"}, Stored{"en", "en"}, Stored{" En\t", "en"},
                                           Stored{"ja", "ja"}, Stored{"fr", "ja"}, Stored{"english", "ja"},
                                           Stored{"", "ja"}, Stored{"e n", "ja"}, Stored{"0", "ja"},
                                           Stored{"en_US", "ja"}));

std::vector<std::string> displayWrites(const MemoryProfile& p) {
    std::vector<std::string> out;
    std::copy_if(p.writes.begin(), p.writes.end(), std::back_inserter(out),
                 [](const std::string& w) { return w.rfind("Display/", 0) == 0; });
    return out;
}

TEST(DisplaySave, AnUntouchedRunWritesNothingToTheSection) {
    for (const char* stored : {"garbage", "en"}) {
        TestApp t;
        t.profile.set("Display", "Language", stored);
        t.profile.writes.clear();
        t.load();
        chooseLanguage(t.app, t.app.form.display.language); // the shown one: no choice
        chooseLanguage(t.app, "xx");                        // no such language
        formUnload(t.app);
        EXPECT_TRUE(displayWrites(t.profile).empty()) << stored;
        EXPECT_EQ(t.profile.readString("Display", "Language", ""), stored);
        ASSERT_FALSE(t.profile.writes.empty());
        EXPECT_EQ(t.profile.writes.back(), "Config/Check5=1");
    }
}

TEST(DisplaySave, AChoiceInTheMenuIsWrittenAndReadBack) {
    TestApp t;
    t.load();
    chooseLanguage(t.app, "en");
    EXPECT_EQ(t.app.form.display.language, "en");
    formUnload(t.app);
    EXPECT_EQ(displayWrites(t.profile), (std::vector<std::string>{"Display/Language=en"}));

    TestApp next;
    next.profile = t.profile;
    next.load();
    EXPECT_EQ(next.app.form.display.language, "en");
    chooseLanguage(next.app, "ja"); // choosing Japanese again is stored too, not left to the default
    formUnload(next.app);
    EXPECT_EQ(next.profile.readString("Display", "Language", ""), "ja");
}

} // namespace
} // namespace lirabel::test
