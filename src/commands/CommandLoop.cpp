// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/CommandLoop.h"

#include "commands/Dispatch.h"
#include "drill/MissedNotes.h"

#include <string>

namespace lirabel::detail {
namespace {

// What the loop waits for while its pump runs; the loop it interrupted gets its own back after.
class WaitScope {
public:
    WaitScope(Lirabel& app, WaitKind kind, const std::function<bool()>* heldStill = nullptr)
        : waits_(app.waits), kind_(waits_.kind), heldStill_(waits_.heldStill) {
        waits_.kind = kind;
        waits_.heldStill = heldStill;
    }
    ~WaitScope() {
        waits_.kind = kind_;
        waits_.heldStill = heldStill_;
    }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    CommandWaits& waits_;
    WaitKind kind_;
    const std::function<bool()>* heldStill_;
};

} // namespace

Waited tickHeld(Lirabel& app, const std::function<bool()>& heldStill) {
    if (app.closed) return Waited::closed;
    {
        WaitScope scope(app, WaitKind::held, &heldStill);
        runHeldBack(app); // commands held back by a loop that has ended run here, nested, as if just pumped
        if (!app.closed) app.services.events.pumpEvents();
    }
    if (app.closed) return Waited::closed;
    app.services.events.waitMs(tickMs);
    return app.closed ? Waited::closed : Waited::on;
}

Waited tickTime(Lirabel& app, int ms) {
    if (app.closed) return Waited::closed;
    if (superseded(app)) return Waited::cut;
    {
        WaitScope scope(app, WaitKind::timeAlone);
        app.services.events.pumpEvents();
    }
    if (app.closed) return Waited::closed;
    if (superseded(app)) return Waited::cut;
    app.services.events.waitMs(ms);
    return app.closed ? Waited::closed : Waited::on;
}

bool chordPoll(Lirabel& app) {
    WaitScope scope(app, WaitKind::chord);
    runHeldBack(app); // valve keys held back before the window opened belong to its chord
    if (app.closed) return false;
    app.services.events.pumpEvents();
    if (app.closed) return false;
    app.services.events.waitMs(chordPollMs);
    if (app.closed) return false;
    app.services.events.pumpEvents();
    return !app.closed;
}

void showJudgement(Lirabel& app, bool correct) {
    setLamp(app.form, Lamp::green, correct);
    setLamp(app.form, Lamp::red, !correct);
    app.form.heardHead.reset(); // a heard note's grey head shows only with its own red lamp
    auto& s = app.state;
    if (app.form.practice.missedAgain) noteMissedAnswer(s.missed, currentRow(app), correct);
    if (correct) {
        s.correctCount += 1;
        app.form.label3[0].text = std::to_string(s.correctCount);
    } else {
        s.wrongCount += 1;
        app.form.label3[1].text = std::to_string(s.wrongCount);
    }
}

void finishCorrectLamp(Lirabel& app, int fromTick) {
    for (int n = fromTick; n <= lampTicks; ++n) {
        const Waited w = tickTime(app);
        if (w == Waited::closed) return;
        if (w == Waited::cut) break;
    }
    setLamp(app.form, Lamp::green, false);
}

} // namespace lirabel::detail
