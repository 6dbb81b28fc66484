// SPDX-License-Identifier: GPL-3.0-or-later
// How much of the event thread's stack one level of nested handlers takes through the real
// window: letter answers that each arrive inside the previous answer's lamp ticks, delivered by the
// window's own pump (posted to its QWindow, so they pass the application-wide key preview, the
// dispatcher, the judge and its tick exactly as a press does). A filter installed after the
// window's preview, and so called before it, notes the stack pointer at every press together with
// the nesting depth it finds; the bytes per level are the slope between the first and the deepest.
//
// Prints the bytes per level, the stack all nestingLimit levels would take, and the thread's stack
// size. Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "FakePlatform.h"
#include "commands/Dispatch.h"
#include "core/Lirabel.h"
#include "options/StartupShutdown.h"
#include "platform/qt/QtEventPlatform.h"
#include "window/qt/Form1.h"
#include "window/qt/WindowFonts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

namespace {

constexpr int levels = 64;

// Each press it sees is let go at once; each release brings the next letter at the following
// pump, after the answer's poll has seen its key up, so the next answer starts there, nested in
// the one that is waiting out its lamp.
class Feeder final : public QObject {
public:
    Feeder(lirabel::Lirabel& app, QWindow& window) : app_(app), window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Feeder() override { QCoreApplication::instance()->removeEventFilter(this); }

    void start() { post(QEvent::KeyPress); }
    // Called at the start of every pump.
    void beforePump() {
        if (!pressDue_) return;
        pressDue_ = false;
        post(QEvent::KeyPress);
    }
    const std::map<int, std::uintptr_t>& stackAt() const { return stackAt_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        if (event->type() == QEvent::KeyPress) {
            volatile char here = 0;
            stackAt_.emplace(app_.nesting, reinterpret_cast<std::uintptr_t>(&here));
            post(QEvent::KeyRelease);
        } else if (event->type() == QEvent::KeyRelease && ++sent_ < levels) {
            pressDue_ = true;
        }
        return false;
    }

private:
    void post(QEvent::Type type) {
        // C on a question that is not C: a wrong answer, the longest lamp.
        QCoreApplication::postEvent(&window_, new QKeyEvent(type, Qt::Key_C, Qt::NoModifier));
    }

    lirabel::Lirabel& app_;
    QWindow& window_;
    std::map<int, std::uintptr_t> stackAt_;
    int sent_ = 0;
    bool pressDue_ = false;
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
    profile.set("Config", "Check5", "0"); // treble, A3 first: C is wrong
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

    // Two ticks of 50 ms a level, then the unwinding: about levels * 0.5 s in all.
    Feeder feeder(app, *form1->windowHandle());
    events.setBeforePump([&] {
        form1->syncFromModel();
        feeder.beforePump();
    });
    feeder.start();
    events.pumpEvents(); // runs the whole nest, to its end

    const auto& at = feeder.stackAt();
    if (at.size() < 2) {
        std::printf("no nesting seen\n");
        return 1;
    }
    const auto [shallow, top] = *at.begin();
    const auto [deep, bottom] = *at.rbegin();
    const double perLevel = static_cast<double>(top - bottom) / (deep - shallow);
    rlimit limit{};
    getrlimit(RLIMIT_STACK, &limit);
    std::printf("platform %s: %d levels seen, %.0f bytes of stack per nesting level\n",
                QGuiApplication::platformName().toUtf8().constData(), deep, perLevel);
    std::printf("nestingLimit %d levels: %.0f KiB; the thread's stack: %llu KiB\n", lirabel::nestingLimit,
                perLevel * lirabel::nestingLimit / 1024,
                static_cast<unsigned long long>(limit.rlim_cur / 1024));
    lirabel::formUnload(app);
    return 0;
}
