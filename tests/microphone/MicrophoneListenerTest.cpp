// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone on the event thread, in virtual time: the recording follows the tick, a failed one
// is tried again at its interval and never once the tick is cleared, the program's own sound is left
// unjudged until exactly its end, a played note answers the question shown, and whatever a capture
// posted before it closed (the tick cleared, the window closed, the device gone) is dropped when it
// arrives. Every "nothing happened" is counted over a stretch of virtual time.

#include "VirtualEventThread.h"
#include "VirtualMicrophone.h"

#include "commands/CommandLoop.h"
#include "commands/Commands.h"
#include "listen/InputLevel.h"
#include "listen/OwnSoundMute.h"
#include "microphone/MicrophoneListener.h"
#include "options/ListenChoices.h"
#include "options/StartupShutdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lirabel::test {
namespace {

using Ms = FakeEvents::Ms;
using Status = VirtualMicrophone::Status;
constexpr HeardSource microphone = HeardSource::microphone;

// One program run with the microphone's listener on a virtual event thread and server. The app
// comes first and the listener last, so the listener goes first, dropping its handles.
struct ListenerRun {
    // Unless a test is about trying again, a failed recording is retried only by opening the menu.
    static constexpr int neverRetryMs = 3'600'000;
    explicit ListenerRun(VirtualMicrophone::Setup setup = {}, bool storedTick = false, bool attached = true,
                         int retryMs = neverRetryMs)
        : thread(t.events, t.app), mic(t.events, setup), retryMs(retryMs) {
        t.profile.set("Config", "Check5", "0");
        if (storedTick) t.profile.set("Listen", "Microphone", "1");
        t.load();
        t.profile.writes.clear();
        // The window draws its model after every event it handles and at every pump of a wait, and
        // each draw tells the listener the question shown.
        t.events.afterEach = [this](const FakeEvents::Delivery&) { redraw(); };
        t.events.onPump = [this] { redraw(); };
        if (attached) attach();
    }
    void attach() {
        MicrophoneListener::Open open = [this, inner = mic.open()](MicrophoneListener::Samples samples,
                                                                   MicrophoneListener::Report report,
                                                                   bool record) {
            if (record) openedAt.push_back(t.events.now());
            return inner(std::move(samples), std::move(report), record);
        };
        listener = std::make_unique<MicrophoneListener>(
            t.app, std::move(open), [this] { return static_cast<double>(t.events.now()); }, thread,
            [this] { redraw(); }, retryMs, pitchLibrary);
        listener->onMarkChange([this] { markChangedAt.push_back(t.events.now()); });
        listener->follow();
    }
    void redraw() {
        if (listener) listener->refresh();
    }

    Lirabel& app() { return t.app; }
    ListenItem& item() { return listenItem(t.app, microphone); }
    // What the window does as its menu opens, as its tick is clicked, and as it closes.
    void openMenu() { listener->follow(true); }
    void toggleTick() {
        chooseListenDevice(t.app, microphone, !item().ticked);
        listener->follow();
    }
    void closeWindow() {
        formUnload(t.app);
        listener->follow();
    }
    void run(Ms ms) { thread.run(ms); }
    // The player plays `note` from now for `ms`: its end is scripted ahead, since a judgement's wait
    // runs the clock on by itself until the note has ended.
    void play(int note, Ms ms) {
        mic.sing(note);
        at(now() + ms, [this] { mic.hush(); });
    }
    Ms now() const { return t.events.now(); }
    // At `at`, inside whatever the program is doing then (a command's wait included).
    void at(Ms time, std::function<void()> event) { t.events.at(time, std::move(event)); }

    // Shows the first question, which sounds its note, once the recording has heard the quiet room
    // for a while. Returns the note the microphone must hear; with `listened` the program's own
    // note has died away by then.
    int ask(bool listened = true) {
        run(200);
        t.events.holdKey(key::right, now() + 1, now() + 11);
        run(20);
        if (t.midi.notes().empty()) throw std::runtime_error("the question sounds no note");
        if (listened) {
            const listen::MuteTimes own;
            run(static_cast<Ms>((t.app.state.sound.holdTicks + 1) * detail::tickMs + own.releaseTailMs +
                                own.marginMs + 50.0));
        }
        return playedTarget(t.app, microphone);
    }
    // Runs until `done` or for `ms` at most; whether it came.
    bool runUntil(const std::function<bool()>& done, Ms ms = 10'000) {
        const Ms end = now() + ms;
        while (!done() && now() < end) run(5);
        return done();
    }

    TestApp t;
    VirtualEventThread thread;
    VirtualMicrophone mic;
    int retryMs;
    MicrophoneListener::PitchLibrary pitchLibrary = &listen::pitchLibraryLoads;
    std::vector<Ms> openedAt;      // when each recording was opened
    std::vector<Ms> markChangedAt; // when the listening mark was told to look again
    std::unique_ptr<MicrophoneListener> listener;
};

TEST(MicrophoneListener, AsksTheServerNothingUntilTheMenuOpensAndProbesOnceForIt) {
    ListenerRun r({}, false);
    r.run(5'000);
    EXPECT_EQ(r.mic.probes() + r.mic.recordings(), 0);
    EXPECT_EQ(r.thread.posts(), 0) << "a microphone that is off posts nothing";
    EXPECT_EQ(r.thread.timersArmed(), 0);
    EXPECT_TRUE(r.item().available) << "until the server says otherwise";

    // Opened three times before the server answers: one probe, and its answer counts.
    for (int i = 0; i < 3; ++i) {
        r.openMenu();
        r.run(5);
    }
    EXPECT_EQ(r.mic.probes(), 1);
    EXPECT_EQ(r.mic.answers(), 0);
    r.run(VirtualMicrophone::repeatEveryMs);
    EXPECT_EQ(r.mic.answers(), 1);
    EXPECT_EQ(r.mic.live(), 0) << "the probe is dropped once it answered";
    EXPECT_TRUE(r.item().available);
    const int posts = r.thread.posts();
    r.run(5'000);
    EXPECT_EQ(r.thread.posts(), posts) << "nothing calls back once the probe is gone";
    EXPECT_EQ(r.mic.recordings(), 0);
}

TEST(MicrophoneListener, TheTickOpensExactlyOneRecordingAndClearingItClosesIt) {
    ListenerRun r;
    r.openMenu();
    r.toggleTick();
    EXPECT_EQ(r.mic.probes(), 1);
    EXPECT_EQ(r.mic.recordings(), 1);
    EXPECT_EQ(r.mic.live(), 1) << "the probe is dropped when the recording opens";
    EXPECT_TRUE(r.listener->listening());
    for (int i = 0; i < 3; ++i) {
        r.openMenu();
        r.listener->follow();
        r.run(100);
    }
    EXPECT_EQ(r.mic.recordings(), 1);
    EXPECT_EQ(r.mic.probes(), 1) << "no probe while recording";
    EXPECT_GT(r.mic.blocks(), 0);
    EXPECT_TRUE(r.item().available);

    r.toggleTick();
    EXPECT_EQ(r.mic.live(), 0) << "cleared tick: the recording is closed";
    EXPECT_FALSE(r.listener->listening());
    const int blocks = r.mic.blocks();
    r.run(1'000);
    EXPECT_EQ(r.mic.blocks(), blocks);
    EXPECT_TRUE(r.item().available);
}

// A played note answers as a key does: the right one lights green and moves on only once it has
// ended, a wrong one lights red while it sounds and keeps the question.
TEST(MicrophoneListener, APlayedNoteIsJudgedAndItsLampWaitsForItsEnd) {
    for (const int off : {0, 3}) {
        const bool right = off == 0;
        SCOPED_TRACE(right ? "the asked note" : "three semitones above it");
        ListenerRun r({}, true);
        ASSERT_EQ(r.mic.recordings(), 1) << "the stored tick opens the recording";
        const int note = r.ask() + off;
        const int asked = r.app().state.currentQuestion;
        r.mic.sing(note);
        // Held for a second and a half, well past the least the lamp is lit.
        const Ms hushAt = r.now() + 1'500;
        bool checked = false;
        r.at(hushAt - 10, [&] {
            checked = true;
            EXPECT_TRUE(lampLit(r.app().form, right ? Lamp::green : Lamp::red));
            EXPECT_EQ(r.app().state.currentQuestion, asked) << "kept while the note sounds";
            EXPECT_TRUE(r.app().heard.isDown(microphone, note));
        });
        r.at(hushAt, [&] { r.mic.hush(); });
        r.run(1'500 + 1'000);
        EXPECT_TRUE(checked);
        EXPECT_FALSE(r.app().heard.isDown(microphone, note));
        EXPECT_EQ(r.app().state.correctCount, right ? 1 : 0);
        EXPECT_EQ(r.app().state.wrongCount, right ? 0 : 1);
        EXPECT_EQ(r.app().state.currentQuestion != asked, right);
        EXPECT_FALSE(lampLit(r.app().form, Lamp::red));
    }
}

// The mark is told of the level only where it moves by a step it could show, at most every 33 ms:
// a quiet room tells it nothing, a held note only while its attack rises, and its end as it fades.
TEST(MicrophoneListener, TheMarkIsToldOnlyOfVisibleMovesAndAtMostEvery33Ms) {
    ListenerRun r({}, true);
    r.run(2'000);
    EXPECT_TRUE(r.markChangedAt.empty()) << "a quiet room";
    EXPECT_EQ(listen::listeningMark(r.listener->levelDb()), 0.0);

    r.mic.sing(69);
    r.run(1'000);
    ASSERT_FALSE(r.markChangedAt.empty()) << "the note's attack";
    EXPECT_GT(listen::listeningMark(r.listener->levelDb()), 0.3);
    const std::size_t heard = r.markChangedAt.size();
    r.run(2'000);
    EXPECT_EQ(r.markChangedAt.size(), heard) << "a note held at one level";

    r.mic.hush();
    r.run(1'000);
    EXPECT_GT(r.markChangedAt.size(), heard) << "its end";
    EXPECT_EQ(listen::listeningMark(r.listener->levelDb()), 0.0);
    // Posted from blocks heard at least 33 ms apart, each arriving within its burst's lateness.
    for (std::size_t i = 1; i < r.markChangedAt.size(); ++i)
        EXPECT_GE(r.markChangedAt[i] - r.markChangedAt[i - 1], 33 - VirtualMicrophone::burstEveryMs)
            << "change " << i;
}

// The question's own note, sung back at once, falls in the program's own sound and is not judged;
// the mute ends exactly its release tail and margin after the note's off, when the mark is told.
TEST(MicrophoneListener, TheProgramsOwnSoundIsLeftUnjudgedUntilExactlyItsEnd) {
    ListenerRun r({}, true);
    const int wrong = r.ask(false) + 3;
    EXPECT_TRUE(r.listener->muted()) << "the question's note sounds";
    const auto offAt = [&]() -> std::optional<Ms> {
        for (const RecordingMidi::Note& n : r.t.midi.notes())
            if (!n.on) return n.at;
        return std::nullopt;
    };
    ASSERT_TRUE(r.runUntil([&] { return offAt().has_value(); }));
    const listen::MuteTimes own;
    const Ms ends = *offAt() + static_cast<Ms>(std::ceil(own.releaseTailMs + own.marginMs)) + 1;

    // Sung back while the note dies away.
    r.play(wrong, 300);
    r.run(500);
    EXPECT_EQ(r.app().state.wrongCount, 0) << "heard while muted";
    EXPECT_FALSE(r.app().heard.isDown(microphone, wrong));
    r.markChangedAt.clear();
    r.thread.runTo(ends - 1);
    EXPECT_TRUE(r.listener->muted());
    EXPECT_TRUE(r.markChangedAt.empty());
    r.thread.runTo(ends);
    EXPECT_FALSE(r.listener->muted());
    EXPECT_EQ(r.markChangedAt, std::vector<Ms>{ends}) << "the mark is told as the mute ends";

    r.play(wrong, 300);
    EXPECT_TRUE(
        r.runUntil([&] { return r.app().state.wrongCount == 1 && !lampLit(r.app().form, Lamp::red); }));
}

} // namespace
} // namespace lirabel::test
