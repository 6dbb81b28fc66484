// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/CommandWaits.h"
#include "core/Lirabel.h"

#include <algorithm>
#include <functional>

// The building blocks every command loop is made of, and their timings. A loop that lasts is a
// run of ticks; inside each tick the window's events run, and with them other commands.
//
// What a newly arrived command does depends on what the loop it interrupts waits for:
// - a key, button or played note that is still held: the command runs nested at once, through its
//   gate (this is how a held answer key refuses its own repeats, and how a held Space lets answers
//   run under its note);
// - time alone (a least note, a lamp's lit ticks, closing ticks, a flash): the command is held
//   back, the wait ends at once with the loop's own end steps, and so does every loop below it
//   that waits for time alone; the held-back commands then run, in order, where the unwinding
//   stops: in the pump of the innermost loop still holding a key, or between commands. Show note,
//   show syllable and reset run nested at once instead, since each refuses itself after one use.
// - a valve chord still forming: valve keys run at once (they only mark themselves held); any other
//   command waits until the window has judged.
// So the nesting stays within a few levels plus one for each key held, at any tempo, and no press
// is dropped. After a tick that reports the window closed, the caller leaves at once and touches
// nothing more.
namespace lirabel::detail {

inline constexpr int tickMs = 50;      // one tick of a held note, a held key or a lit lamp
inline constexpr int flashMs = 100;    // the pressed flash of a reveal or reset button
inline constexpr int chordPollMs = 10; // one poll while a valve chord is still being formed
inline constexpr int chordPolls = 5;   // a match counts only at polls 1..4: about 40 ms to form a chord
inline constexpr int lampTicks = 9;    // the least ticks a judgement's lamp stays lit

// The live state of a key, or of the left button for key::leftMouse.
inline bool keyDown(Lirabel& app, int code) {
    return app.services.events.keyIsDown(code);
}

enum class Waited {
    on,     // the tick ran its course
    cut,    // a newer command is waiting: end now, with the loop's own end steps
    closed, // the window closed: leave, touching nothing
};

// Which held-back commands end a wait for time alone. Every one does, save where a loop says
// otherwise (an H does not end a right letter's note: it is not one of the letters that do).
using CutBy = bool (*)(const HeldBackEvent&);
inline bool anyCommand(const HeldBackEvent&) {
    return true;
}

// A newer command waits for the running ones to end.
inline bool superseded(const Lirabel& app, CutBy cutBy = anyCommand) {
    if (!app.waits) return false;
    const auto& queue = app.waits->heldBack;
    return std::any_of(queue.begin(), queue.end(), cutBy);
}

// One tick while something is held: pump the window's events, then block tickMs. heldStill()
// says whether the key, button or note is still held; it is asked when a command arrives.
Waited tickHeld(Lirabel& app, const std::function<bool()>& heldStill);

// When a newer command ends a wait for time alone: the moment it arrives, or (a pressed flash, the
// rest of a right chord's hold) only at the wait's end, where the next tick would begin.
enum class Arrival { endsTheWait, waitsForTheTick };

// One tick of time alone: pump, then wait ms. Cut, without waiting, once a newer command that cutBy
// names waits, and, with Arrival::endsTheWait, the moment such a command arrives during the wait.
Waited tickTime(Lirabel& app, int ms = tickMs, CutBy cutBy = anyCommand,
                Arrival arrival = Arrival::endsTheWait);

// One poll of a forming valve chord: pump, block chordPollMs, and pump again. It differs from a
// tick in that second pump: a key that went down during the short wait has its flag set before
// the caller reads the flags, so the chord is judged on every key pressed up to this instant.
bool chordPoll(Lirabel& app);

// The judgement both answer forms show at once: its lamp lit, the other idle, its counter up by one.
void showJudgement(Lirabel& app, bool correct);

// The hold after a correct answer. Ticks while held() says the answer is held, until letGo() first
// says it was let go (it takes the release in, and is asked at every tick until then), and for at
// least holdTicks ticks in all; cut() at every tick after the release ends the hold early, and so
// does a newer command that cutBy names, when `arrival` says. Returns the ticks counted (the next
// one's number) or 0 when the window closed.
template <class LetGo, class Cut>
int holdCorrect(Lirabel& app, const std::function<bool()>& held, LetGo letGo, Cut cut,
                CutBy cutBy = anyCommand, Arrival arrival = Arrival::endsTheWait) {
    int n = 1;
    bool released = false;
    for (;;) {
        if (released && n > app.state.sound.holdTicks) break;
        const Waited w = released ? tickTime(app, tickMs, cutBy, arrival) : tickHeld(app, held);
        if (w == Waited::closed) return 0;
        if (w == Waited::cut) break;
        if (!released && letGo()) released = true;
        if (released && cut()) break;
        ++n;
    }
    return n;
}

// The green lamp after a correct answer: lit on until tick lampTicks, counted on from the hold's
// ticks (or until a newer command), then out; a valve key that cut it leaves it lit for the chord
// it opens.
void finishCorrectLamp(Lirabel& app, int fromTick);

// The red lamp after a wrong answer: lit while held() says the answer is held, for at least
// lampTicks ticks and until letGo() says it was let go (asked at every tick, and acting on it every
// time), then one tick more, then out. A newer command after the release puts it out at once.
template <class LetGo>
void holdWrongLamp(Lirabel& app, const std::function<bool()>& held, LetGo letGo) {
    int n = 1;
    bool released = false;
    while (n <= lampTicks || !released) {
        const Waited w = released ? tickTime(app) : tickHeld(app, held);
        if (w == Waited::closed) return;
        if (w == Waited::cut) break;
        if (letGo()) released = true;
        ++n;
    }
    if (tickTime(app) == Waited::closed) return;
    setLamp(app.form, Lamp::red, false);
}

} // namespace lirabel::detail
