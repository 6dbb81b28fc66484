// SPDX-License-Identifier: GPL-3.0-or-later
// Next, back, show note, show syllable, play sound and reset.
#include "commands/CommandLoop.h"
#include "commands/Commands.h"

#include "drill/ModMain.h"
#include "sound/ModSound.h"

namespace lirabel {
namespace {

using detail::tickHeld;
using detail::tickTime;
using detail::Waited;

bool down(Lirabel& app, int code) {
    return detail::keyDown(app, code);
}

// Sounds the current question's note while the own key (or the left button, for a press on the
// label) stays down, and for at least holdTicks ticks. After the release a fresh Right or Left ends
// it early; a Space pressed during the hold may take the note over until Space is let go.
// False when the window closed meanwhile.
bool navigationHold(Lirabel& app, int ownKey) {
    auto& s = app.state;
    const int semitone = currentRow(app).semitone;
    sendNoteOn(app, semitone);
    const std::function<bool()> keyOrButtonHeld = [&] {
        return down(app, ownKey) || down(app, key::leftMouse);
    };
    const std::function<bool()> keyHeld = [&] { return down(app, ownKey); };
    const std::function<bool()> spaceHeld = [&] { return down(app, key::space); };
    int n = 1;
    bool released = false;
    for (;;) {
        // After the release the rest of the least note is time alone: a newer command ends it.
        if (released && n > s.sound.holdTicks) break;
        const Waited w = released ? tickTime(app) : tickHeld(app, keyOrButtonHeld);
        if (w == Waited::closed) return false;
        if (w == Waited::cut) break;
        if (!down(app, ownKey) && !down(app, key::leftMouse)) {
            released = true;
            s.inputReady = true;
        }
        if (released && (down(app, key::right) || down(app, key::left))) break;
        if (!released && down(app, key::space)) {
            for (;;) {
                if (!down(app, ownKey)) break;
                if (tickHeld(app, keyHeld) == Waited::closed) return false;
                if (down(app, key::space) && !down(app, ownKey)) {
                    s.inputReady = true;
                    s.soundReady = false;
                    while (down(app, key::space))
                        if (tickHeld(app, spaceHeld) == Waited::closed) return false;
                    s.soundReady = true;
                    break;
                }
            }
        }
        ++n;
    }
    sendNoteOff(app, semitone);
    return true;
}

// The first step away from position 0 makes the drill's buttons usable.
void firstStep(Lirabel& app) {
    auto& f = app.form;
    setButtonLook(f, LabelButton::back, Look::available);
    applySyllableButtonRule(app);
    setButtonLook(f, LabelButton::playSound,
                  app.state.sound.midiDeviceCount >= 1 ? Look::available : Look::unavailable);
    setButtonLook(f, LabelButton::reset, Look::available);
    f.label3[6].enabled = true;
    if (onTrumpetStaff(app)) f.label3[7].enabled = true;
}

// The brief pressed flash of a reveal or reset button, cut short by a newer command. False when
// the window closed meanwhile.
bool flash(Lirabel& app, LabelButton button) {
    setButtonLook(app.form, button, Look::pressed);
    return tickTime(app, detail::flashMs, detail::anyCommand, detail::Arrival::waitsForTheTick) !=
           Waited::closed;
}

} // namespace

void commandNext(Lirabel& app) {
    auto& s = app.state;
    // With no set built (a staff and range that have none) there is no question to step to.
    if (!s.inputReady || !s.navReady || s.questionCount == 0) return;
    s.inputReady = false;
    setButtonLook(app.form, LabelButton::next, Look::pressed);
    if (s.currentQuestion == 0) firstStep(app);
    advanceQuestion(app);
    if (s.soundReady && autoSoundEnabled(app))
        if (!navigationHold(app, key::right)) return;
    setButtonLook(app.form, LabelButton::next, Look::white);
    s.inputReady = true;
}

void commandBack(Lirabel& app) {
    auto& s = app.state;
    if (!s.inputReady || !s.navReady || s.currentQuestion < 1) return;
    s.inputReady = false;
    setButtonLook(app.form, LabelButton::back, Look::pressed);
    refreshRevealButtons(app);
    stepBackQuestion(app);
    showCurrentQuestion(app);
    if (s.currentQuestion >= 1 && s.soundReady && autoSoundEnabled(app))
        if (!navigationHold(app, key::left)) return;
    setButtonLook(app.form, LabelButton::back, Look::white);
    if (s.currentQuestion == 0) disableDrillButtons(app);
    s.inputReady = true;
}

void commandShowNote(Lirabel& app) {
    auto& s = app.state;
    if (!isButtonAvailable(app.form, LabelButton::showNote) || s.currentQuestion < 1) return;
    app.form.image1.picture = currentRow(app).notePicture;
    if (!flash(app, LabelButton::showNote)) return;
    setButtonLook(app.form, LabelButton::showNote, Look::unavailable);
}

void commandShowSyllable(Lirabel& app) {
    auto& s = app.state;
    if (!isButtonAvailable(app.form, LabelButton::showSyllable) || s.currentQuestion < 1) return;
    showSyllable(app);
    if (onTrumpetStaff(app)) app.form.image4.picture = currentRow(app).fingeringPicture;
    if (!flash(app, LabelButton::showSyllable)) return;
    setButtonLook(app.form, LabelButton::showSyllable, Look::unavailable);
}

void commandPlaySound(Lirabel& app) {
    auto& s = app.state;
    if (!isButtonAvailable(app.form, LabelButton::playSound) || s.currentQuestion < 1 || !s.soundReady ||
        !s.inputReady)
        return;
    s.soundReady = false;
    if (s.sound.midiDeviceCount != 0) {
        const int semitone = currentRow(app).semitone;
        sendNoteOn(app, semitone);
        setButtonLook(app.form, LabelButton::playSound, Look::pressed);
        const std::function<bool()> held = [&] { return down(app, key::space) || down(app, key::leftMouse); };
        while (held())
            if (tickHeld(app, held) == Waited::closed) return;
        sendNoteOff(app, semitone);
        // A reset run during the hold has taken the drill back to its start, where there is no
        // note to play: the button keeps the look that reset gave it rather than inviting a press
        // that its gate would refuse.
        setButtonLook(app.form, LabelButton::playSound,
                      s.currentQuestion >= 1 ? Look::available : Look::unavailable);
    }
    s.soundReady = true;
}

void commandReset(Lirabel& app) {
    if (!isButtonAvailable(app.form, LabelButton::reset)) return;
    if (!flash(app, LabelButton::reset)) return;
    resetDrill(app);
    setButtonLook(app.form, LabelButton::reset, Look::unavailable);
}

} // namespace lirabel
