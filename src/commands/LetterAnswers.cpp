// SPDX-License-Identifier: GPL-3.0-or-later
// Naming the note by its letter: C..B, with H also standing for B.
#include "commands/CommandLoop.h"
#include "commands/Commands.h"

#include "drill/ModMain.h"
#include "sound/ModSound.h"

namespace lirabel {
namespace {

using detail::keyDown;

// C D E F G A B; H is not among them, so it never cuts a note short.
constexpr int cutKeys[] = {key::letterC, key::letterD, key::letterE, key::letterF,
                           key::letterG, key::letterA, key::letterB};

bool anyLetterDown(Lirabel& app) {
    for (int code : cutKeys)
        if (keyDown(app, code)) return true;
    return false;
}

// After the release any newer command ends the right answer's note, save an H: a letter that is
// not polled either, it waits for the note's least ticks and is judged after them.
bool cutsTheNote(const HeldBackEvent& e) {
    return !(e.kind == HeldBackEvent::Kind::keyDown && e.code == key::letterH);
}

// Green lamp, count, the note; the next question once the key is let go. The lamp stays lit for
// at least nine ticks, the note for at least holdTicks unless a new letter after the release cuts it.
void correctLetter(Lirabel& app, int k) {
    auto& s = app.state;
    const int semitone = currentRow(app).semitone;
    const bool soundOn = autoSoundEnabled(app);
    if (soundOn) sendNoteOn(app, semitone);
    detail::showJudgement(app, true);
    const std::function<bool()> held = [&] { return keyDown(app, k); };
    const int n = detail::holdCorrect(
        app, held,
        [&] {
            if (keyDown(app, k)) return false;
            advanceQuestion(app);
            s.inputReady = true;
            return true;
        },
        [&] { return anyLetterDown(app); }, cutsTheNote);
    if (n == 0) return;
    if (soundOn) sendNoteOff(app, semitone);
    s.inputReady = true;
    detail::finishCorrectLamp(app, n);
}

// Red lamp and count; the question stays. Lit for at least ten ticks and one tick past the release.
void wrongLetter(Lirabel& app, int k) {
    detail::showJudgement(app, false);
    const std::function<bool()> held = [&] { return keyDown(app, k); };
    detail::holdWrongLamp(app, held, [&] {
        if (keyDown(app, k)) return false;
        app.state.inputReady = true;
        return true;
    });
}

} // namespace

void judgeLetter(Lirabel& app, int k) {
    auto& s = app.state;
    if (!s.inputReady || s.currentQuestion == 0) return;
    s.inputReady = false;
    const int letter = currentRow(app).letterCode;
    if (k == letter || (letter == key::letterB && k == key::letterH)) {
        correctLetter(app, k);
    } else {
        wrongLetter(app, k);
    }
}

} // namespace lirabel
