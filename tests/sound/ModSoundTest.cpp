// SPDX-License-Identifier: GPL-3.0-or-later
// The messages the drill sends, as the output receives them, and the rule for notes that sound on
// their own.

#include "FakePlatform.h"

#include "options/StartupShutdown.h"
#include "sound/ModSound.h"

#include <gtest/gtest.h>

#include <functional>

namespace lirabel::test {
namespace {

// Drives the drill on a fake platform and checks the MIDI words it sends, the opening and closing
// of the output, and what the absence of a device switches off. The table tests give each row a
// fresh TestApp, so no programme or count carries over from one row to the next. Settings go into
// the profile before load(), while selects, sends and ticks act on the loaded app. Key presses are
// only scheduled by holdKey and take effect once runUntilIdle plays them.
struct Encoding {
    const char* name;
    std::function<void(Lirabel&)> send;
    // The status byte is lowest, then the two data bytes: 0x007F3C90 is status 0x90, note 0x3C
    // (60), velocity 0x7F (127).
    std::uint32_t word;
};

TEST(SoundMessages, EveryMessageIsEncodedAsTheOutputExpects) {
    // The argument of sendNoteOn and sendNoteOff is an offset from middle C, note 60: -29 gives 31
    // (0x1F) and 36 gives 96 (0x60). A note off carries velocity 0x7F as well.
    const Encoding table[] = {
        {"piano programme", selectPianoProgram, 0x000000C0},
        {"trumpet programme", selectTrumpetProgram, 0x000038C0},
        {"flute programme", selectFluteProgram, 0x000049C0},
        {"note on, middle C", [](Lirabel& a) { sendNoteOn(a, 0); }, 0x007F3C90},
        {"note off, middle C", [](Lirabel& a) { sendNoteOff(a, 0); }, 0x007F3C80},
        {"note on, a semitone up", [](Lirabel& a) { sendNoteOn(a, 1); }, 0x007F3D90},
        {"note on, lowest (note 31)", [](Lirabel& a) { sendNoteOn(a, -29); }, 0x007F1F90},
        {"note off, lowest (note 31)", [](Lirabel& a) { sendNoteOff(a, -29); }, 0x007F1F80},
        {"note on, highest (note 96)", [](Lirabel& a) { sendNoteOn(a, 36); }, 0x007F6090},
        {"note off, highest (note 96)", [](Lirabel& a) { sendNoteOff(a, 36); }, 0x007F6080},
    };
    for (const Encoding& e : table) {
        SCOPED_TRACE(e.name);
        TestApp t(1);
        t.load();
        ASSERT_EQ(t.midi.opened.size(), 1u);
        // Counted after load(), because start-up may send words of its own; the call under test
        // must add exactly one.
        const std::size_t before = t.midi.sent.size();
        e.send(t.app);
        ASSERT_EQ(t.midi.sent.size(), before + 1);
        EXPECT_EQ(t.midi.sent.back().message, e.word);
        EXPECT_EQ(t.midi.sent.back().out, t.midi.opened.front());
    }
}

TEST(SoundMessages, EachFamilyHasItsProgrammeAndHold) {
    struct Select {
        const char* name;
        void (*select)(Lirabel&);
        int program;
        int holdTicks;
    };
    const Select table[] = {
        {"piano", selectPianoProgram, 0, 6},
        {"trumpet", selectTrumpetProgram, 56, 4},
        {"flute", selectFluteProgram, 73, 4},
    };
    for (const Select& s : table) {
        SCOPED_TRACE(s.name);
        TestApp t(1);
        t.load();
        t.app.state.sound.holdTicks = -1; // so that a select that forgets the hold shows
        s.select(t.app);
        // The shift binds tighter than the or: programme 56 gives 0x3800, then 0x38C0.
        EXPECT_EQ(t.midi.sent.back().message, 0xC0u | static_cast<std::uint32_t>(s.program) << 8);
        EXPECT_EQ(t.app.state.sound.holdTicks, s.holdTicks);
    }
}

TEST(SoundMessages, NotesSoundOnTheirOwnOnlyWithADeviceAndCheck4Ticked) {
    // Three devices must give the same answer as one, since the rule asks only whether there is
    // any.
    for (const int devices : {0, 1, 3}) {
        for (const int check4 : {0, 1}) {
            SCOPED_TRACE(testing::Message() << devices << " devices, Check4 " << check4);
            TestApp t(devices);
            t.load();
            t.app.form.setCheck(4, check4);
            EXPECT_EQ(autoSoundEnabled(t.app), devices >= 1 && check4 == 1);
        }
    }
}

TEST(SoundMessages, WithoutADeviceSoundIsSwitchedOffButProgrammesStillGoOut) {
    TestApp t(0);
    t.profile.set("Config", "Check4", "1");
    t.load();

    EXPECT_EQ(t.app.state.sound.midiDeviceCount, 0);
    EXPECT_TRUE(t.midi.opened.empty());
    EXPECT_EQ(t.app.state.sound.midiOut, 0u);
    EXPECT_FALSE(t.app.form.check[4].enabled);
    EXPECT_TRUE(t.app.form.ticked(4)); // kept as the settings file says, only greyed
    EXPECT_FALSE(autoSoundEnabled(t.app));
    EXPECT_FALSE(isButtonAvailable(t.app.form, LabelButton::playSound));

    // The first step makes the other buttons available, but not this one, and sounds nothing.
    t.events.holdKey(39, 0, 100); // Right
    t.events.runUntilIdle();
    // Proves the step took place; without it the checks below would pass on a drill that never
    // moved.
    ASSERT_EQ(t.app.state.currentQuestion, 1);
    EXPECT_FALSE(isButtonAvailable(t.app.form, LabelButton::playSound));
    // The mask drops the channel and keeps the kind of message, so a note on (0x90) or note off
    // (0x80) would fail here.
    for (const MidiRecord& r : t.midi.sent) EXPECT_EQ(r.message & 0xF0u, 0xC0u);

    // The staff restored at start-up sent its programme; a later one goes out too, both unopened.
    ASSERT_FALSE(t.midi.sent.empty());
    EXPECT_EQ(t.midi.sent.front().message & 0xF0u, 0xC0u);
    selectTrumpetProgram(t.app);
    EXPECT_EQ(t.midi.sent.back().message, 0x000038C0u);
    for (const MidiRecord& r : t.midi.sent) EXPECT_EQ(r.out, 0u);

    formUnload(t.app);
    // With no output opened, shutdown has nothing to close.
    EXPECT_TRUE(t.midi.closed.empty());
}

TEST(SoundMessages, WithADeviceTheOutputIsOpenedOnceAndClosedAtShutdown) {
    TestApp t(1);
    t.load();
    ASSERT_EQ(t.midi.opened.size(), 1u);
    EXPECT_EQ(t.app.state.sound.midiOut, t.midi.opened.front());
    EXPECT_TRUE(t.app.form.check[4].enabled);
    t.events.holdKey(39, 0, 100); // Right
    t.events.runUntilIdle();
    EXPECT_TRUE(isButtonAvailable(t.app.form, LabelButton::playSound));

    const std::size_t sent = t.midi.sent.size();
    formUnload(t.app);
    // Comparing the whole lists checks both that the handle closed is the one opened and that it
    // is closed once.
    EXPECT_EQ(t.midi.closed, t.midi.opened);
    EXPECT_EQ(t.midi.sent.size(), sent); // nothing sent before the close
}

} // namespace
} // namespace lirabel::test
