// SPDX-License-Identifier: GPL-3.0-or-later
// Naming the note by its letter: C..B, with H also standing for B.
#include "commands/Commands.h"

#include "drill/ModMain.h"
#include "sound/ModSound.h"

namespace lirabel {
namespace {

using detail::tick;

constexpr int lampTicks = 9;

// C D E F G A B; H is not among them, so it never cuts a note short.
constexpr int cutKeys[] = {key::letterC, key::letterD, key::letterE, key::letterF,
                           key::letterG, key::letterA, key::letterB};

bool down(Lirabel& app, int code) {
    return app.services.events.keyIsDown(code);
}

bool anyLetterDown(Lirabel& app) {
    for (int code : cutKeys)
        if (down(app, code)) return true;
    return false;
}

// Green lamp, count, the note; the next question once the key is let go. The lamp stays lit for
// at least nine ticks, the note for at least holdTicks unless a new letter after the release cuts it.
void correctLetter(Lirabel& app, int k) {
    auto& s = app.state;
    const int semitone = s.table.semitone[static_cast<std::size_t>(s.currentQuestion)];
    const bool soundOn = autoSoundEnabled(app);
    if (soundOn) sendNoteOn(app, semitone);
    detail::showJudgement(app, true);
    int n = 1;
    bool released = false;
    for (;;) {
        if (n > s.sound.holdTicks && released) break;
        if (!tick(app, 50)) return;
        if (!released && !down(app, k)) {
            advanceQuestion(app);
            released = true;
            s.inputReady = true;
        }
        if (released && anyLetterDown(app)) break;
        ++n;
    }
    if (soundOn) sendNoteOff(app, semitone);
    s.inputReady = true;
    for (; n <= lampTicks; ++n)
        if (!tick(app, 50)) return;
    setLamp(app.form, Lamp::green, false);
}

// Red lamp and count; the question stays. Lit for at least ten ticks and one tick past the release.
void wrongLetter(Lirabel& app, int k) {
    auto& s = app.state;
    detail::showJudgement(app, false);
    int n = 1;
    bool released = false;
    for (;;) {
        if (n > lampTicks && released) break;
        if (!tick(app, 50)) return;
        if (!down(app, k)) {
            released = true;
            s.inputReady = true;
        }
        ++n;
    }
    if (!tick(app, 50)) return;
    setLamp(app.form, Lamp::red, false);
}

} // namespace

void judgeLetter(Lirabel& app, int k) {
    auto& s = app.state;
    if (!s.inputReady || s.currentQuestion == 0) return;
    s.inputReady = false;
    const int letter = s.table.letterCode[static_cast<std::size_t>(s.currentQuestion)];
    if (k == letter || (letter == key::letterB && k == key::letterH)) {
        correctLetter(app, k);
    } else {
        wrongLetter(app, k);
    }
}

} // namespace lirabel
