// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

// The building blocks every command loop is made of, and their timings. A loop that lasts is a
// run of ticks; inside each tick the window's events run, and with them other commands, nested.
// After a tick that reports the window closed, the caller leaves at once and touches nothing more.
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

// One tick: pump the window's events, then block for ms.
bool tick(Lirabel& app, int ms = tickMs);

// One poll of a forming valve chord: pump, block chordPollMs, and pump again. It differs from a
// tick in that second pump: a key that went down during the short wait has its flag set before
// the caller reads the flags, so the chord is judged on every key pressed up to this instant.
bool chordPoll(Lirabel& app);

// The judgement both answer forms show at once: its lamp lit, the other idle, its counter up by one.
void showJudgement(Lirabel& app, bool correct);

// The hold after a correct answer. Ticks until the answer is let go and at least holdTicks ticks
// have passed; letGo() is asked at every tick until it first says yes (it takes the release in),
// cut() at every tick from then on ends the hold early. Returns the ticks counted (the next one's
// number) or 0 when the window closed.
template <class LetGo, class Cut>
int holdCorrect(Lirabel& app, LetGo letGo, Cut cut) {
    int n = 1;
    bool released = false;
    for (;;) {
        if (n > app.state.sound.holdTicks && released) break;
        if (!tick(app)) return 0;
        if (!released && letGo()) released = true;
        if (released && cut()) break;
        ++n;
    }
    return n;
}

// The green lamp after a correct answer: lit on until tick lampTicks, counted on from the hold's
// ticks, then out.
void finishCorrectLamp(Lirabel& app, int fromTick);

// The red lamp after a wrong answer: lit for at least lampTicks ticks and until letGo() says the
// answer was let go (asked at every tick, and acting on it every time), then one tick more, then out.
template <class LetGo>
void holdWrongLamp(Lirabel& app, LetGo letGo) {
    int n = 1;
    bool released = false;
    while (n <= lampTicks || !released) {
        if (!tick(app)) return;
        if (letGo()) released = true;
        ++n;
    }
    if (!tick(app)) return;
    setLamp(app.form, Lamp::red, false);
}

} // namespace lirabel::detail
