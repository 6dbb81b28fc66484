// SPDX-License-Identifier: GPL-3.0-or-later
// The [Listen] section: read with the same rules as the drill's keys, unreadable values counting as
// missing, and written only when the user chose something in the menu during the run.

#include "FakePlatform.h"

#include "options/ListenChoices.h"
#include "options/StartupShutdown.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lirabel::test {
namespace {

struct Stored {
    const char* microphone; // nullptr: key missing
    const char* midiKeyboard;
    const char* a4;
    bool micOn, midiOn;
    int hz;
};

class ListenRestore : public ::testing::TestWithParam<Stored> {};

TEST_P(ListenRestore, ReadsEachKeyOrItsDefault) {
    const Stored& c = GetParam();
    TestApp t;
    if (c.microphone) t.profile.set("Listen", "Microphone", c.microphone);
    if (c.midiKeyboard) t.profile.set("listen", "midikeyboard", c.midiKeyboard);
    if (c.a4) t.profile.set("LISTEN", "A4", c.a4);
    t.load();
    EXPECT_EQ(t.app.form.listen.microphone.ticked, c.micOn);
    EXPECT_EQ(t.app.form.listen.midiKeyboard.ticked, c.midiOn);
    EXPECT_EQ(t.app.form.listen.a4, c.hz);
    // Kept, not in use: the platform has not said the devices can be used.
    EXPECT_FALSE(t.app.form.listen.microphone.active());
}

INSTANTIATE_TEST_SUITE_P(Values, ListenRestore,
                         ::testing::Values(Stored{nullptr, nullptr, nullptr, false, false, 440},
                                           Stored{"1", "1", "442", true, true, 442},
                                           Stored{" 1 ", "0", " 442", true, false, 442},
                                           Stored{"7", "-1", "440", true, true, 440},
                                           Stored{"yes", "on", "441", false, false, 440},
                                           Stored{"", "1x", "442 Hz", false, false, 440},
                                           Stored{"0", "0", "880", false, false, 440}));

std::vector<std::string> listenWrites(const MemoryProfile& p) {
    std::vector<std::string> out;
    std::copy_if(p.writes.begin(), p.writes.end(), std::back_inserter(out),
                 [](const std::string& w) { return w.rfind("Listen/", 0) == 0; });
    return out;
}

TEST(ListenSave, AnUntouchedRunWritesNothingToTheSection) {
    TestApp t;
    t.profile.set("Listen", "Microphone", "garbage");
    t.profile.writes.clear();
    t.load();
    setListenDeviceAvailable(t.app, HeardSource::microphone, false, "none");
    formUnload(t.app);
    EXPECT_TRUE(listenWrites(t.profile).empty());
    EXPECT_EQ(t.profile.readString("Listen", "Microphone", ""), "garbage");
    // The drill's own keys are written exactly as before.
    ASSERT_FALSE(t.profile.writes.empty());
    EXPECT_EQ(t.profile.writes.back(), "Config/Check5=1");
}

TEST(ListenSave, AChoiceInTheMenuWritesTheWholeSection) {
    TestApp t;
    t.load();
    chooseReferencePitch(t.app, 442);
    chooseListenDevice(t.app, HeardSource::midiKeyboard, true);
    formUnload(t.app);
    EXPECT_EQ(listenWrites(t.profile),
              (std::vector<std::string>{"Listen/Microphone=0", "Listen/MidiKeyboard=1", "Listen/A4=442"}));

    TestApp next; // and the next run reads it back
    next.profile = t.profile;
    next.load();
    EXPECT_TRUE(next.app.form.listen.midiKeyboard.ticked);
    EXPECT_FALSE(next.app.form.listen.microphone.ticked);
    EXPECT_EQ(next.app.form.listen.a4, 442);
}

TEST(ListenSave, ATickKeptWhileTheDeviceIsMissingIsWrittenAgain) {
    TestApp t;
    t.profile.set("Listen", "MidiKeyboard", "1");
    t.load();
    setListenDeviceAvailable(t.app, HeardSource::midiKeyboard, false, "no sequencer");
    chooseReferencePitch(t.app, 442);
    formUnload(t.app);
    EXPECT_EQ(t.profile.readString("Listen", "MidiKeyboard", ""), "1");
}

} // namespace
} // namespace lirabel::test
