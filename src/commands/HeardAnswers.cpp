// SPDX-License-Identifier: GPL-3.0-or-later
// Answering by playing: a note heard through the microphone or played on the MIDI keyboard is
// judged like a letter, with the same gates, lamps and counters. The learner's instrument already
// sounds, so a played answer sounds no note of its own; the played note's end takes the place of
// the letter key's release.
#include "commands/CommandLoop.h"
#include "commands/Commands.h"

#include "drill/ModMain.h"
#include "listen/Transposition.h"

namespace lirabel {
namespace {

void correctPlayed(Lirabel& app, HeardSource source, int note) {
    auto& s = app.state;
    detail::showJudgement(app, true);
    // A correct played note counts as held until it has died away.
    const std::function<bool()> held = [&] { return app.heard.isDown(source, note); };
    const int n = detail::holdCorrect(
        app, held,
        [&] {
            if (app.heard.isDown(source, note)) return false;
            advanceQuestion(app);
            s.inputReady = true;
            return true;
        },
        [] { return false; });
    if (n == 0) return;
    s.inputReady = true;
    detail::finishCorrectLamp(app, n);
}

void wrongPlayed(Lirabel& app, HeardSource source, int note) {
    detail::showJudgement(app, false);
    app.form.heardHead = source == HeardSource::microphone
                             ? listen::writtenFromSounding(note, app.form.option1Selected())
                             : note;
    const std::function<bool()> held = [&] { return app.heard.isDown(source, note); };
    detail::holdWrongLamp(app, held, [&] {
        if (app.heard.isDown(source, note)) return false;
        app.state.inputReady = true;
        return true;
    });
    // The grey head belongs to this answer's red lamp; an answer judged meanwhile has its own.
    if (!app.closed && !lampLit(app.form, Lamp::red)) app.form.heardHead.reset();
}

} // namespace

int playedTarget(const Lirabel& app, HeardSource source) {
    const int sounding = 60 + currentRow(app).semitone;
    if (source == HeardSource::microphone) return sounding;
    return listen::writtenFromSounding(sounding, app.form.option1Selected());
}

void judgePlayed(Lirabel& app, HeardSource source, int note) {
    auto& s = app.state;
    if (!s.inputReady || s.currentQuestion == 0) return;
    s.inputReady = false;
    if (note == playedTarget(app, source)) {
        correctPlayed(app, source, note);
    } else {
        wrongPlayed(app, source, note);
    }
}

} // namespace lirabel
