// SPDX-License-Identifier: GPL-3.0-or-later
// How deep command handlers nest, and how much of the event thread's stack they take, when a
// fluent player answers through the real window at 1, 2, 3, 5, 10 and 20 letters a second. Each
// tempo plays correct letters, tapped 30 ms each, for a few seconds; the presses and releases are
// posted to the window's QWindow when their time comes, so they pass the application-wide key
// preview, the dispatcher, the judge and its ticks exactly as a press does, wherever the pump that
// delivers them runs. A filter installed after the window's preview, and so called before it,
// notes the stack pointer at every press: the stack the handlers take is the distance from the
// first press, delivered between commands, to the deepest one.
//
// Prints, for each tempo: the answers played, judged right and wrong, the deepest nesting, and the
// stack.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; about 35 s in all.

#include "FakePlatform.h"
#include "commands/Dispatch.h"
#include "core/Lirabel.h"
#include "drill/ModMain.h"
#include "options/StartupShutdown.h"
#include "platform/qt/QtEventPlatform.h"
#include "window/qt/Form1.h"
#include "window/qt/WindowFonts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto playFor = std::chrono::seconds(4);
constexpr auto settleFor = std::chrono::milliseconds(1500);
constexpr auto tapFor = std::chrono::milliseconds(30);

// Posts, at the tempo, the letter of the question each press answers (the player knows the order:
// shuffling is off), and its release a tap later. At 20 a second a press comes before the previous
// answer's release has been seen, so the letter on screen would be the previous one.
class Player final : public QObject {
public:
    Player(lirabel::Lirabel& app, QWindow& window, int perSecond)
        : app_(app), window_(window), every_(std::chrono::milliseconds(1000 / perSecond)),
          start_(Clock::now()), nextPress_(start_), firstQuestion_(app.state.currentQuestion) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Player() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Called before every pump and from the idle loop: posts what is due.
    void feed() {
        const auto now = Clock::now();
        if (releaseDue_ && now >= *releaseDue_) {
            post(QEvent::KeyRelease, releaseKey_);
            releaseDue_.reset();
        }
        if (now < start_ + playFor && now >= nextPress_ && !releaseDue_) {
            const auto& s = app_.state;
            const int question = (firstQuestion_ - 1 + played) % s.questionCount + 1;
            releaseKey_ = qtKey(lirabel::rowOf(s.table, question).letterCode);
            post(QEvent::KeyPress, releaseKey_);
            releaseDue_ = now + tapFor;
            nextPress_ += every_;
            ++played;
        }
    }
    bool done() const { return Clock::now() >= start_ + playFor + settleFor; }

    int played = 0;
    std::uintptr_t highest = 0, lowest = UINTPTR_MAX;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::KeyPress) {
            volatile char here = 0;
            const auto at = reinterpret_cast<std::uintptr_t>(&here);
            highest = std::max(highest, at);
            lowest = std::min(lowest, at);
        }
        return false;
    }

private:
    static Qt::Key qtKey(int letterCode) { return static_cast<Qt::Key>(Qt::Key_A + (letterCode - 'A')); }
    void post(QEvent::Type type, Qt::Key key) {
        QCoreApplication::postEvent(&window_, new QKeyEvent(type, key, Qt::NoModifier));
    }

    lirabel::Lirabel& app_;
    QWindow& window_;
    Clock::duration every_;
    Clock::time_point start_, nextPress_;
    int firstQuestion_;
    std::optional<Clock::time_point> releaseDue_;
    Qt::Key releaseKey_ = Qt::Key_A;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    lirabel::window::installWindowFonts();

    lirabel::platform::QtEventPlatform events;
    lirabel::test::RecordingMidi midi(nullptr, 1);
    lirabel::test::MemoryProfile profile;
    lirabel::test::FakePlacement placement;
    lirabel::test::ScriptedRandom random;
    profile.set("Config", "Check5", "0");
    lirabel::Lirabel app(lirabel::Services{events, midi, profile, placement, random});
    std::optional<lirabel::window::Form1> form1;
    form1.emplace(app, &events);
    events.setBeforePump([&] { form1->syncFromModel(); });
    lirabel::formLoad(app);
    form1->show();
    while (!form1->windowHandle()->isExposed()) {
        events.pumpEvents();
        events.waitMs(5);
    }
    lirabel::dispatchKey(app, 39); // the first question

    rlimit limit{};
    getrlimit(RLIMIT_STACK, &limit);
    std::printf("platform %s, the thread's stack %llu KiB\n",
                QGuiApplication::platformName().toUtf8().constData(),
                static_cast<unsigned long long>(limit.rlim_cur / 1024));
    std::printf("%-10s %7s %8s %6s %13s %10s\n", "letters/s", "played", "correct", "wrong", "deepest nest",
                "stack KiB");
    for (int perSecond : {1, 2, 3, 5, 10, 20}) {
        const int correctBefore = app.state.correctCount, wrongBefore = app.state.wrongCount;
        app.deepestNesting = 0;
        Player player(app, *form1->windowHandle(), perSecond);
        events.setBeforePump([&] {
            form1->syncFromModel();
            player.feed();
        });
        // The toolkit's own loop between commands: feed, run what is pending, idle a little.
        while (!player.done()) {
            player.feed();
            events.pumpEvents();
            events.waitMs(2);
        }
        const double stackKiB =
            player.highest > player.lowest ? static_cast<double>(player.highest - player.lowest) / 1024 : 0.0;
        std::printf("%-10d %7d %8d %6d %13d %10.1f\n", perSecond, player.played,
                    app.state.correctCount - correctBefore, app.state.wrongCount - wrongBefore,
                    app.deepestNesting, stackKiB);
        events.setBeforePump([&] { form1->syncFromModel(); });
    }
    lirabel::formUnload(app);
    return 0;
}
