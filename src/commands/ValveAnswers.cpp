// SPDX-License-Identifier: GPL-3.0-or-later
// Answering on the B-flat trumpet staff with the valve keys: 0 for the open note, 1..3 held
// together for the valves, on the digit row or the numeric pad.
#include "commands/CommandLoop.h"
#include "commands/Commands.h"

#include "drill/ModMain.h"
#include "names/PictureIds.h"
#include "sound/ModSound.h"

#include <array>

namespace lirabel {
namespace {

using detail::chordPolls;

bool& upFlag(DrillState& s, int valve) {
    switch (valve) {
    case 0: return s.valve0Up;
    case 1: return s.valve1Up;
    case 2: return s.valve2Up;
    default: return s.valve3Up;
    }
}

using Flags = std::array<bool, 4>; // up flags of valve keys 0..3

Flags upFlags(const DrillState& s) {
    return {s.valve0Up, s.valve1Up, s.valve2Up, s.valve3Up};
}

// Bit v set when valve key v is held, from the up flags.
unsigned chordOf(const Flags& up) {
    unsigned chord = 0;
    for (unsigned v = 0; v < 4; ++v)
        if (!up[v]) chord |= 1u << v;
    return chord;
}

constexpr unsigned k0 = 1u << 0, k1 = 1u << 1, k2 = 1u << 2, k3 = 1u << 3;

// Whether a chord window opened by this valve can judge this fingering picture.
bool canJudge(int openingValve, int fingering) {
    switch (openingValve) {
    case 0: return fingering == picture::fingeringOpen;
    case 1:
        return fingering == picture::fingering13 || fingering == picture::fingering12 ||
               fingering == picture::fingering1 || fingering == picture::fingering123;
    case 2:
        return fingering == picture::fingering12 || fingering == picture::fingering2 ||
               fingering == picture::fingering23 || fingering == picture::fingering123;
    case 3:
        return fingering == picture::fingering13 || fingering == picture::fingering12 ||
               fingering == picture::fingering23 || fingering == picture::fingering123;
    default: return false;
    }
}

// The exact sets each picture accepts. Valves 1 and 2) also takes valve 3 alone, the usual
// alternative fingering of those notes.
bool accepted(int fingering, unsigned chord) {
    switch (fingering) {
    case picture::fingeringOpen: return chord == k0;
    case picture::fingering13: return chord == (k1 | k3);
    case picture::fingering12: return chord == (k1 | k2) || chord == k3;
    case picture::fingering1: return chord == k1;
    case picture::fingering2: return chord == k2;
    case picture::fingering23: return chord == (k2 | k3);
    case picture::fingering123: return chord == (k1 | k2 | k3);
    default: return false;
    }
}

struct Answer {
    int openingKey; // the exact code that opened the window; every later poll asks for it
    int valve;      // its valve
    Flags snapshot; // the up flags at the window's last poll
};

// The chord changed: the opening key is let go, or another valve key went down or up.
bool chordChanged(Lirabel& app, const Answer& a) {
    if (!app.services.events.keyIsDown(a.openingKey)) return true;
    const Flags now = upFlags(app.state);
    for (int v = 0; v < 4; ++v)
        if (v != a.valve && now[static_cast<std::size_t>(v)] != a.snapshot[static_cast<std::size_t>(v)])
            return true;
    return false;
}

void restoreAfterChord(Lirabel& app, const Answer& a) {
    app.state.navReady = true;
    upFlag(app.state, a.valve) = true;
    app.state.chordReady = true;
}

void correctValve(Lirabel& app, const Answer& a) {
    const int semitone = currentRow(app).semitone;
    const bool soundOn = autoSoundEnabled(app);
    if (soundOn) sendNoteOn(app, semitone);
    detail::showJudgement(app, true);
    const std::function<bool()> held = [&] { return !chordChanged(app, a); };
    const int t = detail::holdCorrect(
        app, held,
        [&] {
            if (!chordChanged(app, a)) return false;
            advanceQuestion(app);
            restoreAfterChord(app, a);
            return true;
        },
        [] { return false; }, detail::anyCommand, detail::Arrival::waitsForTheTick);
    if (t == 0) return;
    // The hold restored the opening key's flag and navReady at the chord's change. Since then no
    // valve key-down has run (one is held back and ends the hold), and nothing else clears them,
    // so key 1 needs no second restoring here.
    if (soundOn) sendNoteOff(app, semitone);
    detail::finishCorrectLamp(app, t);
}

void wrongValve(Lirabel& app, const Answer& a) {
    detail::showJudgement(app, false);
    const std::function<bool()> held = [&] { return !chordChanged(app, a); };
    detail::holdWrongLamp(app, held, [&] {
        if (!chordChanged(app, a)) return false;
        restoreAfterChord(app, a);
        return true;
    });
}

} // namespace

void releaseValveKey(Lirabel& app, int code) {
    if (key::isValveKey(code)) upFlag(app.state, key::valveOf(code)) = true;
}

void valveKeyDown(Lirabel& app, int k) {
    auto& s = app.state;
    const int valve = key::valveOf(k);
    bool& up = upFlag(s, valve);
    if (!s.inputReady || !onTrumpetStaff(app) || s.currentQuestion <= 0 || !up) return;
    up = false;
    s.navReady = false;
    if (!s.chordReady) return; // another key holds the window open; this one now counts as held
    s.chordReady = false;

    Answer a{k, valve, upFlags(s)};
    int n = 1;
    while (n <= chordPolls) {
        if (!detail::chordPoll(app)) return;
        a.snapshot = upFlags(s);
        const int fingering = currentRow(app).fingeringPicture;
        if (canJudge(valve, fingering) && accepted(fingering, chordOf(a.snapshot))) break;
        if (!app.services.events.keyIsDown(k)) {
            n = chordPolls;
            break;
        }
        ++n;
    }
    if (n >= chordPolls) {
        wrongValve(app, a);
    } else {
        correctValve(app, a);
    }
}

} // namespace lirabel
