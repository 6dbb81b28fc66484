// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone as the window listens to it, on a fake sound server whose recordings call back on
// threads of their own: the tick opens and closes the recording and its mark, a played note
// reaches the commands through Qt's queue and answers the question shown, the level fills the mark,
// and the menu shows why the microphone cannot be used. The rules of its lifecycle are tried in
// virtual time in tests/microphone; here only what Qt carries.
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

} // namespace
} // namespace lirabel::test
