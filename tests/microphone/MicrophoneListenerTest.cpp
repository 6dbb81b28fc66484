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
        if (onRedraw) onRedraw();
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
    std::function<void()> onRedraw;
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

// The server stopped, or the device gone: while the tick is on the recording is tried again on its
// own, exactly its interval after each failure arrives, and listens again once the server
// answers. Clearing the tick, or closing the window, ends the tries: no timer is left to fire.
TEST(MicrophoneListener, AFailedRecordingIsTriedAgainAtItsIntervalUntilTheTickIsCleared) {
    constexpr int retryMs = 100;
    VirtualMicrophone::Setup noServer;
    noServer.recordAnswer = Status::noServer;
    ListenerRun r(noServer, true, true, retryMs);
    r.run(1'000);
    EXPECT_FALSE(r.item().available);
    EXPECT_EQ(r.item().reason, "サウンドサーバーがありません");
    EXPECT_TRUE(r.item().ticked) << "the stored choice stays";
    // Each try fails when the server answers, its report arrives a post later, and the next try
    // comes the interval after that.
    const Ms cycle = noServer.answerAfterMs + r.thread.postDelayMs + retryMs;
    ASSERT_EQ(r.openedAt.size(), static_cast<std::size_t>(1'000 / cycle + 1));
    for (std::size_t i = 1; i < r.openedAt.size(); ++i) EXPECT_EQ(r.openedAt[i] - r.openedAt[i - 1], cycle);
    EXPECT_LE(r.mic.live(), 1) << "each failed try is closed before the next";

    r.mic.answerRecordingsWith(Status::ready);
    ASSERT_TRUE(r.runUntil([&] { return r.item().available; })) << "back by itself";
    EXPECT_TRUE(r.listener->listening());
    EXPECT_EQ(r.mic.live(), 1);
    const std::size_t tries = r.openedAt.size();
    r.run(5 * retryMs);
    EXPECT_EQ(r.openedAt.size(), tries) << "a recording that works is not tried again";

    // Lost while listening: back by itself as well, through a try that finds no source.
    r.mic.answerRecordingsWith(Status::noSource);
    r.mic.report(Status::lost);
    ASSERT_TRUE(r.runUntil([&] { return !r.item().available; }));
    EXPECT_EQ(r.item().reason, "マイクが使えなくなりました");
    ASSERT_TRUE(r.runUntil([&] { return r.item().reason == "マイクがありません"; })) << "tried again";
    r.mic.answerRecordingsWith(Status::ready);
    ASSERT_TRUE(r.runUntil([&] { return r.item().available && r.mic.live() == 1; }));

    // Failing again, the tick cleared between two tries; then set again and the window closed
    // between two tries.
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "window closed" : "tick cleared");
        r.mic.answerRecordingsWith(Status::noServer);
        if (closing) {
            r.toggleTick();
            ASSERT_TRUE(r.item().ticked);
        } else {
            r.mic.report(Status::lost);
        }
        // Until the failure has arrived and the next try is due.
        ASSERT_TRUE(r.runUntil([&] { return !r.item().available && r.thread.timersArmed() == 1; }));
        const int firings = r.thread.firings();
        const int recordings = r.mic.recordings();
        if (closing)
            r.closeWindow();
        else
            r.toggleTick();
        r.run(5 * retryMs);
        EXPECT_EQ(r.mic.recordings(), recordings) << "no try once it ended";
        EXPECT_EQ(r.mic.probes(), 0);
        EXPECT_EQ(r.thread.timersArmed(), 0);
        EXPECT_EQ(r.thread.firings(), firings) << "its timer was stopped";
        EXPECT_EQ(r.mic.live(), 0);
    }
}

// A timer's stop can come too late for a firing already on its way; the try it starts still
// finds the tick cleared, or the window closed, and opens nothing.
TEST(MicrophoneListener, ATryThatFiresAfterTheTickWasClearedOpensNothing) {
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "window closed" : "tick cleared");
        constexpr int retryMs = 100;
        VirtualMicrophone::Setup noServer;
        noServer.recordAnswer = Status::noServer;
        ListenerRun r(noServer, true, true, retryMs);
        r.thread.stopMissesMs = retryMs + 1;
        ASSERT_TRUE(r.runUntil([&] { return !r.item().available; }));
        const int firings = r.thread.firings();
        if (closing)
            r.closeWindow();
        else
            r.toggleTick();
        r.run(5 * retryMs);
        EXPECT_EQ(r.thread.firings(), firings + 1) << "the fake's late firing came";
        EXPECT_EQ(r.mic.recordings(), 1);
        EXPECT_EQ(r.mic.probes(), 0);
        EXPECT_EQ(r.mic.live(), 0);
        EXPECT_EQ(r.thread.timersArmed(), 0);
    }
}

// What a closed recording posted and has not arrived yet (a judgement, the end of its note, a lost
// device, a level) is dropped when it arrives, also when a new recording is open by then.
TEST(MicrophoneListener, WhatAClosedRecordingLeftBehindIsDropped) {
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "tick cleared and set again" : "tick cleared");
        ListenerRun r({}, true);
        const int note = r.ask();
        const int asked = r.app().state.currentQuestion;
        r.thread.holdPosts();
        r.play(note, 400);
        r.run(300);
        r.mic.report(Status::lost);
        r.run(200);
        const int left = r.thread.posts() - r.thread.callsRun();
        ASSERT_GT(left, 2) << "a judgement, an end, a loss and levels wait";
        r.toggleTick();
        if (reopen) r.toggleTick();
        r.markChangedAt.clear();
        r.thread.releasePosts();
        r.run(500);
        EXPECT_EQ(r.app().state.correctCount + r.app().state.wrongCount, 0);
        EXPECT_FALSE(lampLit(r.app().form, Lamp::green));
        EXPECT_EQ(r.app().state.currentQuestion, asked);
        EXPECT_FALSE(r.app().heard.isDown(microphone, note));
        EXPECT_TRUE(r.item().available) << "the closed recording's loss is not this one's";
        EXPECT_TRUE(r.markChangedAt.empty()) << "nor its levels";
        EXPECT_EQ(r.mic.live(), reopen ? 1 : 0);
        EXPECT_EQ(r.mic.recordings(), reopen ? 2 : 1);
        EXPECT_EQ(r.listener->listening(), reopen);
    }
}

// An onset taken just before the recording closes has its judgement queued behind it; the
// judgement finds the recording gone (and another open) and judges nothing.
TEST(MicrophoneListener, AJudgementQueuedJustBeforeTheRecordingClosedIsDropped) {
    ListenerRun r({}, true);
    const int note = r.ask();
    bool reopened = false;
    r.onRedraw = [&] {
        // The onset has been taken: the note is down and its judgement queued.
        if (reopened || !r.app().heard.isDown(microphone, note)) return;
        reopened = true;
        r.at(r.now(), [&] {
            r.toggleTick();
            r.toggleTick();
        });
    };
    r.play(note, 400);
    r.run(1'000);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(r.app().state.correctCount + r.app().state.wrongCount, 0);
    EXPECT_FALSE(lampLit(r.app().form, Lamp::green));
    EXPECT_EQ(r.mic.recordings(), 2);
    EXPECT_TRUE(r.listener->listening());
}

// A recording reports its device lost between the blocks of one burst: the loss closes it, and
// the judgements the same burst posted after it are dropped, while the question's wait for a note
// that can no longer end is let go. The next menu tries again.
TEST(MicrophoneListener, ADeviceLostInsideTheJudgementsWaitLetsTheQuestionGoAndTheMenuTriesAgain) {
    ListenerRun r({}, true);
    const int note = r.ask();
    const int asked = r.app().state.currentQuestion;
    bool lost = false;
    r.mic.sing(note);
    r.at(r.now() + 1'000, [&] {
        EXPECT_TRUE(lampLit(r.app().form, Lamp::green));
        r.mic.report(Status::lost);
        r.mic.sing(note + 3); // heard in the very burst that reports the loss
        r.at(r.now() + 200, [&] {
            lost = true;
            EXPECT_FALSE(r.item().available);
            EXPECT_EQ(r.item().reason, "マイクが使えなくなりました");
            EXPECT_TRUE(r.item().ticked);
            EXPECT_EQ(r.mic.live(), 0) << "the recording is closed";
            EXPECT_FALSE(r.listener->listening());
        });
    });
    ASSERT_TRUE(r.runUntil([&] { return lost; }));
    EXPECT_NE(r.app().state.currentQuestion, asked) << "a note that can no longer end holds nothing";
    EXPECT_EQ(r.app().state.correctCount, 1);
    EXPECT_EQ(r.app().state.wrongCount, 0) << "nothing judged after the loss";
    EXPECT_FALSE(r.app().heard.isDown(microphone, note));

    r.openMenu();
    EXPECT_EQ(r.mic.recordings(), 2) << "opening the menu tries again";
    EXPECT_EQ(r.mic.probes(), 0) << "a ticked item is recorded, not probed";
    ASSERT_TRUE(r.runUntil([&] { return r.item().available; }));
    EXPECT_TRUE(r.listener->listening());
}

TEST(MicrophoneListener, AProbeWithoutSourceOrServerGreysTheItemAndNothingWaits) {
    struct Case {
        Status answer;
        bool insideOpen;
        const char* reason;
    };
    for (const Case c : {Case{Status::noSource, false, "マイクがありません"},
                         Case{Status::noServer, false, "サウンドサーバーがありません"},
                         Case{Status::noAnswer, false, "サウンドサーバーが応答しません"},
                         Case{Status::noServer, true, "サウンドサーバーがありません"}}) {
        SCOPED_TRACE(c.reason + std::string(c.insideOpen ? ", inside open" : ""));
        VirtualMicrophone::Setup setup;
        setup.probeAnswer = c.answer;
        setup.answerAfterMs = 100;
        setup.answerInsideOpen = c.insideOpen;
        ListenerRun r(setup);
        // Opened twice before the server's answer arrives: one probe, and its answer counts.
        r.openMenu();
        EXPECT_TRUE(r.item().available) << "the menu does not wait for the server";
        r.openMenu();
        r.run(200);
        EXPECT_EQ(r.mic.probes(), 1);
        EXPECT_FALSE(r.item().available);
        EXPECT_EQ(r.item().reason, c.reason);
        EXPECT_FALSE(r.item().ticked);
        EXPECT_EQ(r.mic.live(), 0) << "the probe is dropped once it answered";
        const int posts = r.thread.posts();
        r.run(5'000);
        EXPECT_EQ(r.thread.posts(), posts);
        EXPECT_EQ(r.thread.timersArmed(), 0) << "an unticked item is not tried again";
        EXPECT_EQ(r.mic.recordings(), 0);
    }
}

TEST(MicrophoneListener, WithoutThePitchLibraryTheItemShowsItsReasonAndNothingIsTriedAgain) {
    for (const bool storedTick : {true, false}) {
        SCOPED_TRACE(storedTick ? "ticked when the window starts" : "ticked from the menu");
        ListenerRun r({}, storedTick, false, 100);
        int asked = 0;
        r.pitchLibrary = [&asked] {
            ++asked;
            return false;
        };
        r.attach();
        if (!storedTick) {
            r.openMenu();
            r.run(200);
            EXPECT_EQ(asked, 0) << "the library is loaded when listening starts, not for the menu";
            r.toggleTick();
        }
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(r.item().available);
        EXPECT_EQ(r.item().reason, "音の高さを調べるライブラリ libaubio がありません");
        EXPECT_TRUE(r.item().ticked);
        r.run(1'000);
        EXPECT_EQ(r.mic.recordings(), 0);
        EXPECT_EQ(r.thread.timersArmed(), 0) << "nothing to try again during this run";
        EXPECT_FALSE(r.listener->listening());
        EXPECT_EQ(r.item().reason, "音の高さを調べるライブラリ libaubio がありません");
    }
}

// The window closes inside the judgement's wait, with the note's end and a wrong note after it
// still on their way: nothing of them is applied, and nothing opens again.
TEST(MicrophoneListener, ClosingTheWindowWhileANoteIsHeardLeavesNothingBehind) {
    ListenerRun r({}, true);
    const int note = r.ask();
    bool closed = false;
    r.mic.sing(note);
    r.at(r.now() + 1'000, [&] {
        r.thread.holdPosts();
        r.mic.hush();
        r.at(r.now() + 150, [&] {
            r.mic.sing(note + 3);
            r.at(r.now() + 400, [&] {
                ASSERT_GT(r.thread.posts() - r.thread.callsRun(), 1);
                r.closeWindow();
                closed = true;
                EXPECT_EQ(r.mic.live(), 0) << "the recording is closed as the window closes";
                r.thread.releasePosts();
            });
        });
    });
    ASSERT_TRUE(r.runUntil([&] { return closed; }));
    const int left = r.thread.posts() - r.thread.callsRun();
    r.run(1'000); // what the capture left behind runs now
    EXPECT_EQ(r.thread.posts() - r.thread.callsRun(), 0) << left << " calls were left";
    EXPECT_EQ(r.app().state.correctCount, 1);
    EXPECT_EQ(r.app().state.wrongCount, 0) << "no late judgement on a closed window";
    EXPECT_FALSE(lampLit(r.app().form, Lamp::red));
    EXPECT_FALSE(r.app().heard.isDown(microphone, note));
    EXPECT_FALSE(r.app().heard.isDown(microphone, note + 3));
    r.openMenu();
    r.listener->follow();
    r.run(1'000);
    EXPECT_EQ(r.mic.recordings(), 1) << "nothing opens again after the window closed";
    EXPECT_EQ(r.mic.probes(), 0);
    EXPECT_EQ(r.mic.live(), 0);
}

TEST(MicrophoneListener, ClosingTheWindowDropsAProbeStillWaitingForItsAnswer) {
    VirtualMicrophone::Setup setup;
    setup.answerAfterMs = 10'000;
    ListenerRun r(setup);
    r.openMenu();
    r.run(100);
    EXPECT_EQ(r.mic.live(), 1);
    r.closeWindow();
    EXPECT_EQ(r.mic.live(), 0);
    r.run(20'000);
    EXPECT_EQ(r.mic.answers(), 0) << "its answer never comes";
    EXPECT_EQ(r.mic.probes(), 1);
}

} // namespace
} // namespace lirabel::test
