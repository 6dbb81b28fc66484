// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/CommandLoop.h"

#include "commands/Dispatch.h"
#include "drill/AnswerTimes.h"
#include "drill/MissedNotes.h"

#include <string>

namespace lirabel::detail {
namespace {

// What the loop waits for while its pump runs; the loop it interrupted gets its own back after.
class WaitScope {
public:
    WaitScope(Lirabel& app, WaitKind kind, const std::function<bool()>* heldStill = nullptr)
        : waits_(waitsOf(app)), kind_(waits_.kind), heldStill_(waits_.heldStill) {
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

Waited tickTime(Lirabel& app, int ms, CutBy cutBy, Arrival arrival) {
    if (app.closed) return Waited::closed;
    if (superseded(app, cutBy)) return Waited::cut;
    // The wait, too, is a wait for time alone: a key handled during it is held back or runs at
    // once just as in the pump.
    WaitScope scope(app, WaitKind::timeAlone);
    app.services.events.pumpEvents();
    if (app.closed) return Waited::closed;
    if (superseded(app, cutBy)) return Waited::cut;
    if (arrival == Arrival::waitsForTheTick) {
        app.services.events.waitMs(ms);
        return app.closed ? Waited::closed : Waited::on;
    }
    // Sleep to the tick's end unless a key comes first; a command it brings that ends this wait
    // ends it there, with the loop's end steps, rather than at the next tick. Keys that do not
    // (a key-up, an H under a right letter's note, a reveal that runs at once) leave the rest of
    // the wait as long as it was.
    for (int left = ms; left > 0;) {
        left = app.services.events.waitForInput(left);
        if (app.closed) return Waited::closed;
        if (left > 0 && superseded(app, cutBy)) return Waited::cut;
    }
    return Waited::on;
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
    CommandWaits& waits = waitsOf(app);
    waits.greenOwedIdle = false; // this judgement sets the lamp a cut one left lit
    ++waits.judgementsShown;
    setLamp(app.form, Lamp::green, correct);
    setLamp(app.form, Lamp::red, !correct);
    app.form.heardHead.reset(); // a heard note's grey head shows only with its own red lamp
    auto& s = app.state;
    if (app.form.practice.missedAgain) noteMissedAnswer(s.missed, currentRow(app), correct);
    if (app.form.practice.answerTimes) noteAnswerTime(s.timing, currentRow(app), s.timing.inputAt);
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
        if (w == Waited::cut) {
            // The key that cut the lamp opens a chord window: the lamp stays lit through its
            // polls, so that it never shows idle for a moment between two right chords.
            const auto& queue = waitsOf(app).heldBack;
            const HeldBackEvent& next = queue.front();
            if (next.kind != HeldBackEvent::Kind::keyUp && next.kind != HeldBackEvent::Kind::played &&
                key::isValveKey(next.code)) {
                waitsOf(app).greenOwedIdle = true;
                return;
            }
            break;
        }
    }
    setLamp(app.form, Lamp::green, false);
}

} // namespace lirabel::detail
