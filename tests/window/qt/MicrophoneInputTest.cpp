// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone as the window listens to it, on a fake sound server whose recordings call back on
// threads of their own: the recording follows the tick, a played note answers the question shown,
// and whatever the capture's thread leaves behind after the recording closed (the window closed,
// the tick cleared, the device gone) is never applied.
#include "FakeMicrophone.h"
#include "WindowTestSupport.h"

#include "commands/CommandLoop.h"
#include "commands/Commands.h"
#include "listen/OwnSoundMute.h"
#include "options/ListenChoices.h"
#include "window/qt/ListeningMark.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>

namespace lirabel::test {
namespace {

using Status = FakeMicrophone::Status;
constexpr HeardSource microphone = HeardSource::microphone;
constexpr int patienceMs = 20'000; // generous: the sanitizers slow the judge down many times

// A window with a microphone behind a fake server. The fake comes first, so it outlives the
// window, whose destruction drops (and joins) every handle.
struct MicRun {
    // Unless a test is about trying again, a failed recording is retried only by opening the menu.
    static constexpr int neverRetryMs = 3'600'000;
    explicit MicRun(FakeMicrophone::Setup setup = {}, bool storedTick = false, bool attached = true,
                    int retryMs = neverRetryMs)
        : mic(setup), run(false), retryMs(retryMs) {
        if (storedTick) run.t.profile.set("Listen", "Microphone", "1");
        run.t.profile.writes.clear();
        run.t.load();
        run.w().syncFromModel();
        if (attached) attach();
    }
    void attach() { run.w().attachMicrophone(mic.open(), &FakeMicrophone::nowMs, retryMs, pitchLibrary); }

    Lirabel& app() { return run.t.app; }
    ListenItem& item() { return listenItem(run.t.app, microphone); }
    // The mark has no meta-object of its own, so it is told from the window's other widgets by type.
    window::ListeningMark& mark() {
        for (QWidget* w : run.w().findChildren<QWidget*>())
            if (auto* m = dynamic_cast<window::ListeningMark*>(w)) return *m;
        throw std::runtime_error("no listening mark");
    }
    bool markShown() { return mark().isVisible(); }
    QMenu& menu() { return *run.w().showListenMenu(QPoint(10, 10)); }
    QAction& microphoneAction(QMenu& m) {
        for (QAction* a : m.actions())
            if (a->objectName() == QStringLiteral("microphone")) return *a;
        throw std::runtime_error("no microphone item");
    }
    // The menu's tick, as the user clicks it.
    void toggleTick() {
        QMenu& m = menu();
        microphoneAction(m).trigger();
        m.close();
    }
    // Shows the first question, which sounds its note, once the recording has heard the quiet
    // room for a while (a note already sounding when it starts has no attack). Returns the note
    // the microphone must hear; with `listened` the program's own note is over by then.
    int ask(bool listened = true) {
        if (!mic.waitHeard(200)) throw std::runtime_error("the recording hears nothing");
        run.tap(Qt::Key_Right);
        if (run.t.midi.notes().empty()) throw std::runtime_error("the question sounds no note");
        const listen::MuteTimes own;
        if (listened && !mic.waitHeard(own.releaseTailMs + own.marginMs + 50.0))
            throw std::runtime_error("the recording stopped");
        return playedTarget(run.t.app, microphone);
    }
    bool listenWritten() const {
        return std::any_of(run.t.profile.writes.begin(), run.t.profile.writes.end(),
                           [](const std::string& w) { return w.rfind("Listen/", 0) == 0; });
    }

    FakeMicrophone mic;
    WindowRun run;
    int retryMs;
    window::MicrophoneInput::PitchLibrary pitchLibrary = &listen::pitchLibraryLoads;
};

bool waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, patienceMs);
}

// Runs `check` inside the judgement's wait, once it has outlasted the least its lamp is lit, so
// that only a note still sounding can be keeping the question. A wait still going on a minute of
// virtual time later would never end: the window is closed, which fails the test instead of
// hanging it.
void insideTheWait(MicRun& r, std::function<void()> check) {
    FakeEvents& events = r.run.t.events;
    const int afterMs = (r.app().state.sound.holdTicks + detail::lampTicks + 2) * detail::tickMs;
    events.at(events.now() + afterMs, std::move(check));
    events.at(events.now() + 60'000, [&r] {
        ADD_FAILURE() << "the judgement's wait never ended";
        r.run.w().close();
    });
}

TEST(MicrophoneInput, OpensNothingForListeningUntilTheMenuAsks) {
    MicRun r({}, false, false);
    r.attach();
    r.run.w().syncFromModel();
    EXPECT_EQ(r.mic.probes() + r.mic.recordings(), 0);
    r.menu().close();
    EXPECT_EQ(r.mic.probes(), 1);
}

TEST(MicrophoneInput, TheTickOpensExactlyOneRecordingAndClearingItJoinsIt) {
    MicRun r;
    r.toggleTick(); // the menu probes while the tick is off, then the tick opens the recording
    EXPECT_EQ(r.mic.probes(), 1);
    EXPECT_EQ(r.mic.recordings(), 1);
    EXPECT_EQ(r.mic.live(), 1) << "the probe is dropped when the recording opens";
    EXPECT_TRUE(r.markShown());
    for (int i = 0; i < 3; ++i) {
        r.run.w().syncFromModel();
        r.menu().close();
    }
    EXPECT_EQ(r.mic.recordings(), 1);
    EXPECT_EQ(r.mic.probes(), 1) << "no probe while recording";
    ASSERT_TRUE(r.mic.waitHeard(100)) << "the recording calls back";

    r.toggleTick();
    EXPECT_EQ(r.mic.live(), 0) << "cleared tick: the recording and its thread are gone";
    EXPECT_FALSE(r.markShown());
    EXPECT_TRUE(r.item().available);
}

TEST(MicrophoneInput, ARightNoteLightsGreenAndMovesOnOnlyAfterItEnds) {
    MicRun r({}, true);
    EXPECT_EQ(r.mic.recordings(), 1) << "the stored tick opens the recording";
    const int note = r.ask();
    const int asked = r.app().state.currentQuestion;
    bool waited = false;
    insideTheWait(r, [&] {
        waited = true;
        EXPECT_TRUE(lampLit(r.app().form, Lamp::green));
        EXPECT_EQ(r.app().state.currentQuestion, asked) << "kept while the note sounds";
        r.mic.hush();
        EXPECT_TRUE(waitFor([&] { return !r.app().heard.isDown(microphone, note); }));
    });
    r.mic.sing(note);
    ASSERT_TRUE(waitFor([&] { return r.app().state.currentQuestion != asked; }));
    EXPECT_TRUE(waited);
    EXPECT_EQ(r.app().state.correctCount, 1);
    EXPECT_EQ(r.app().state.wrongCount, 0);
}

// The mark is told of the level only when it moves, and follows it: filled while a note sounds,
// emptied again in silence.
TEST(MicrophoneInput, TheMarkFillsWhileANoteSoundsAndEmptiesInSilence) {
    MicRun r({}, true);
    ASSERT_TRUE(r.markShown());
    ASSERT_TRUE(r.mic.waitHeard(200));
    EXPECT_EQ(r.mark().fill(), 0.0) << "silence";
    r.mic.sing(69);
    EXPECT_TRUE(waitFor([&] { return r.mark().fill() > 0.3; })) << "a note";
    r.mic.hush();
    EXPECT_TRUE(waitFor([&] { return r.mark().fill() == 0.0; })) << "silence again";
}

TEST(MicrophoneInput, AWrongNoteLightsRedWhileItSoundsAndKeepsTheQuestion) {
    MicRun r({}, true);
    const int note = r.ask() + 3;
    const int asked = r.app().state.currentQuestion;
    bool waited = false;
    insideTheWait(r, [&] {
        waited = true;
        EXPECT_TRUE(lampLit(r.app().form, Lamp::red));
        EXPECT_TRUE(r.app().form.heardHead.has_value());
        r.mic.hush();
        EXPECT_TRUE(waitFor([&] { return !r.app().heard.isDown(microphone, note); }));
    });
    r.mic.sing(note);
    ASSERT_TRUE(waitFor([&] { return r.app().state.wrongCount == 1 && !lampLit(r.app().form, Lamp::red); }));
    EXPECT_TRUE(waited);
    EXPECT_EQ(r.app().state.correctCount, 0);
    EXPECT_EQ(r.app().state.currentQuestion, asked);
}

TEST(MicrophoneInput, ClosingTheWindowWhileANoteIsHeardLeavesNothingBehind) {
    MicRun r({}, true);
    const int note = r.ask();
    bool closed = false;
    insideTheWait(r, [&] {
        // Left waiting when the window closes: the note's end, and a wrong note after it.
        r.mic.hush();
        ASSERT_TRUE(r.mic.waitHeard(150));
        r.mic.sing(note + 3);
        ASSERT_TRUE(r.mic.waitHeard(400));
        r.run.w().close();
        closed = true;
        EXPECT_EQ(r.mic.live(), 0) << "the recording's thread is joined as the window closes";
    });
    r.mic.sing(note);
    ASSERT_TRUE(waitFor([&] { return closed; }));
    QTest::qWait(100); // what the capture left behind reaches the event thread now
    EXPECT_EQ(r.app().state.correctCount, 1);
    EXPECT_EQ(r.app().state.wrongCount, 0) << "no late judgement on a closed window";
    EXPECT_FALSE(lampLit(r.app().form, Lamp::red));
    EXPECT_FALSE(r.app().heard.isDown(microphone, note));
    EXPECT_FALSE(r.app().heard.isDown(microphone, note + 3));
    EXPECT_TRUE(r.run.t.midi.sounding().empty());
    r.menu().close();
    EXPECT_EQ(r.mic.recordings(), 1) << "nothing opens again after the window closed";
    EXPECT_EQ(r.mic.probes(), 0);
    EXPECT_EQ(r.mic.live(), 0);
}

TEST(MicrophoneInput, ADeviceLostWhileListeningShowsItsReasonAndTheNextMenuTriesAgain) {
    MicRun r({}, true);
    const int note = r.ask();
    const int asked = r.app().state.currentQuestion;
    bool lost = false;
    insideTheWait(r, [&] {
        r.mic.report(Status::lost);
        ASSERT_TRUE(waitFor([&] { return !r.item().available; }));
        lost = true;
        EXPECT_EQ(r.item().reason, "マイクが使えなくなりました");
        EXPECT_TRUE(r.item().ticked) << "the stored choice stays";
        EXPECT_EQ(r.mic.live(), 0) << "the recording is closed";
        EXPECT_FALSE(r.markShown());
    });
    r.mic.sing(note);
    ASSERT_TRUE(waitFor([&] { return r.app().state.currentQuestion != asked; }))
        << "a note that can no longer end holds nothing";
    EXPECT_TRUE(lost);

    QMenu& m = r.menu();
    QAction& item = r.microphoneAction(m);
    EXPECT_TRUE(item.isEnabled()) << "a ticked item can always be cleared";
    EXPECT_TRUE(item.isChecked());
    EXPECT_TRUE(item.text().contains(QStringLiteral("マイクが使えなくなりました")));
    m.close();
    EXPECT_EQ(r.mic.recordings(), 2) << "opening the menu tries again";
    EXPECT_TRUE(waitFor([&] { return r.item().available && r.markShown(); }));

    r.run.w().close();
    EXPECT_FALSE(r.listenWritten()) << "the kept tick is not rewritten";
    EXPECT_EQ(r.run.t.profile.readString("Listen", "Microphone", ""), "1");
}

// The server stopped, or the device gone: while the tick is on the recording is tried again on its
// own, and the microphone listens again once the server answers, with no menu opened; closing the
// window stops the tries.
TEST(MicrophoneInput, AFailedRecordingIsTriedAgainUntilTheServerAnswers) {
    constexpr int retryMs = 100;
    FakeMicrophone::Setup noServer;
    noServer.recordAnswer = Status::noServer;
    MicRun r(noServer, true, true, retryMs);
    ASSERT_TRUE(waitFor([&] { return !r.item().available; }));
    EXPECT_EQ(r.item().reason, "サウンドサーバーがありません");
    ASSERT_TRUE(waitFor([&] { return r.mic.recordings() >= 3; })) << "tried again while it fails";
    EXPECT_LE(r.mic.live(), 1) << "each failed try is closed before the next";

    r.mic.answerRecordingsWith(Status::ready);
    ASSERT_TRUE(waitFor([&] { return r.item().available && r.markShown(); })) << "back by itself";
    EXPECT_EQ(r.mic.live(), 1);

    // Lost while listening: back by itself as well.
    r.mic.answerRecordingsWith(Status::noSource);
    r.mic.report(Status::lost);
    ASSERT_TRUE(waitFor([&] { return !r.item().available; }));
    ASSERT_TRUE(waitFor([&] { return r.item().reason == "マイクがありません"; })) << "tried again";
    r.mic.answerRecordingsWith(Status::ready);
    ASSERT_TRUE(waitFor([&] { return r.item().available && r.mic.live() == 1; }));

    // Failing again: the ticked item stays clickable, with its reason, and clearing it ends the
    // tries. Ticked once more, the window closed while failing makes none either.
    r.mic.answerRecordingsWith(Status::noServer);
    r.mic.report(Status::lost);
    ASSERT_TRUE(waitFor([&] { return !r.item().available; }));
    {
        QMenu& m = r.menu();
        QAction& item = r.microphoneAction(m);
        EXPECT_TRUE(item.isEnabled());
        EXPECT_TRUE(item.text().contains(QStringLiteral("（"))) << item.text().toStdString();
        item.trigger();
        m.close();
    }
    EXPECT_FALSE(r.item().ticked);
    int tries = r.mic.recordings();
    QTest::qWait(5 * retryMs);
    EXPECT_EQ(r.mic.recordings(), tries) << "a cleared tick is not tried again";
    EXPECT_EQ(r.mic.live(), 0);

    // Unticked and unusable, the item is greyed until the menu's probe finds the server again.
    r.menu().close();
    ASSERT_TRUE(waitFor([&] { return r.item().available; }));
    r.toggleTick();
    ASSERT_TRUE(r.item().ticked);
    ASSERT_TRUE(waitFor([&] { return !r.item().available; }));
    r.run.w().close();
    tries = r.mic.recordings();
    QTest::qWait(5 * retryMs);
    EXPECT_EQ(r.mic.recordings(), tries);
    EXPECT_EQ(r.mic.live(), 0);
}

TEST(MicrophoneInput, WhatAClosedRecordingLeftBehindIsDropped) {
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "tick cleared and set again" : "tick cleared");
        MicRun r({}, true);
        const int note = r.ask();
        const int asked = r.app().state.currentQuestion;
        // A judgement and a lost device wait in the mailbox while the tick is cleared.
        r.mic.sing(note);
        ASSERT_TRUE(r.mic.waitHeard(400));
        r.mic.report(Status::lost);
        ASSERT_TRUE(r.mic.waitHeard(1));
        r.toggleTick();
        if (reopen) r.toggleTick();
        QTest::qWait(150);
        EXPECT_EQ(r.app().state.correctCount + r.app().state.wrongCount, 0);
        EXPECT_FALSE(lampLit(r.app().form, Lamp::green));
        EXPECT_EQ(r.app().state.currentQuestion, asked);
        EXPECT_FALSE(r.app().heard.isDown(microphone, note));
        EXPECT_TRUE(r.item().available) << "the closed recording's loss is not this one's";
        EXPECT_EQ(r.mic.live(), reopen ? 1 : 0);
        EXPECT_EQ(r.mic.recordings(), reopen ? 2 : 1);
    }
}

TEST(MicrophoneInput, AProbeWithoutSourceOrServerGreysTheItemAndNothingWaits) {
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
        FakeMicrophone::Setup setup;
        setup.probeAnswer = c.answer;
        setup.answerAfterMs = 100;
        setup.answerInsideOpen = c.insideOpen;
        MicRun r(setup);
        // Opened twice before the server answers: one probe, and its answer counts.
        for (int i = 0; i < 2; ++i) {
            QMenu& early = r.menu();
            if (!c.insideOpen) {
                EXPECT_EQ(r.mic.answers(), 0) << "the menu does not wait for the server";
            }
            EXPECT_TRUE(r.microphoneAction(early).isEnabled());
            early.close();
        }
        ASSERT_TRUE(waitFor([&] { return !r.item().available; }));
        EXPECT_EQ(r.item().reason, c.reason);
        EXPECT_FALSE(r.item().ticked);
        EXPECT_TRUE(waitFor([&] { return r.mic.live() == 0; })) << "the probe is dropped once it answered";

        QMenu& later = r.menu();
        EXPECT_FALSE(r.microphoneAction(later).isEnabled());
        EXPECT_TRUE(r.microphoneAction(later).text().contains(QString::fromUtf8(c.reason)));
        later.close();
        EXPECT_EQ(r.mic.recordings(), 0);
        r.run.w().close();
        EXPECT_EQ(r.mic.live(), 0);
        EXPECT_FALSE(r.listenWritten());
    }
}

TEST(MicrophoneInput, WithoutThePitchLibraryTheItemShowsItsReasonAndTheDrillGoesOn) {
    for (const bool storedTick : {true, false}) {
        SCOPED_TRACE(storedTick ? "ticked when the window starts" : "ticked from the menu");
        MicRun r({}, storedTick, false);
        int asked = 0;
        r.pitchLibrary = [&asked] {
            ++asked;
            return false;
        };
        r.attach();
        if (!storedTick) {
            r.run.w().syncFromModel();
            r.menu().close();
            EXPECT_EQ(asked, 0) << "the library is loaded when listening starts, not for the menu";
            r.toggleTick();
        }
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(r.item().available);
        EXPECT_EQ(r.item().reason, "音の高さを調べるライブラリ libaubio がありません");
        EXPECT_TRUE(r.item().ticked);
        EXPECT_EQ(r.mic.recordings(), 0);
        EXPECT_FALSE(r.markShown());
        QMenu& m = r.menu();
        EXPECT_TRUE(r.microphoneAction(m).isEnabled()) << "a ticked item can always be cleared";
        EXPECT_TRUE(r.microphoneAction(m).text().contains(QString::fromStdString(r.item().reason)));
        m.close();

        r.run.tap(Qt::Key_Right);
        EXPECT_NE(r.app().state.currentQuestion, 0) << "the drill goes on without the microphone";
        r.run.w().close();
        EXPECT_EQ(r.run.t.profile.values["listen/microphone"], "1")
            << "the tick is kept for a run that has it";
    }
}

TEST(MicrophoneInput, ClosingTheWindowDropsAProbeStillWaitingForItsAnswer) {
    FakeMicrophone::Setup setup;
    setup.answerAfterMs = 10'000;
    MicRun r(setup);
    r.menu().close();
    EXPECT_EQ(r.mic.live(), 1);
    r.run.w().close();
    EXPECT_EQ(r.mic.live(), 0) << "no thread of ours outlives the window";
}

// The question's own note, sung back at once, falls in the program's own sound and is not judged;
// the same note once that sound is over is.
TEST(MicrophoneInput, WhatSoundsWithTheProgramsOwnNoteIsNotJudged) {
    MicRun r({}, true);
    const int wrong = r.ask(false) + 3;
    const auto sung = [&] {
        r.mic.sing(wrong);
        ASSERT_TRUE(r.mic.waitHeard(300));
        r.mic.hush();
        ASSERT_TRUE(r.mic.waitHeard(150)); // its end is in the mailbox with it
    };
    EXPECT_TRUE(waitFor([&] { return r.mark().muted(); })) << "the mark shows it is not judging";
    sung();
    QTest::qWait(100);
    EXPECT_EQ(r.app().state.wrongCount, 0);
    const listen::MuteTimes own;
    ASSERT_TRUE(r.mic.waitHeard(own.releaseTailMs + own.marginMs));
    EXPECT_TRUE(waitFor([&] { return !r.mark().muted(); })) << "and again once it judges";
    sung();
    EXPECT_TRUE(waitFor([&] { return r.app().state.wrongCount == 1 && !lampLit(r.app().form, Lamp::red); }));
}

} // namespace
} // namespace lirabel::test
