// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/CommandLoop.h"

#include <string>

namespace lirabel::detail {

bool tick(Lirabel& app, int ms) {
    if (app.closed) return false;
    app.services.events.pumpEvents();
    if (app.closed) return false;
    app.services.events.waitMs(ms);
    return !app.closed;
}

bool chordPoll(Lirabel& app) {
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
    if (correct) {
        s.correctCount += 1;
        app.form.label3[0].text = std::to_string(s.correctCount);
    } else {
        s.wrongCount += 1;
        app.form.label3[1].text = std::to_string(s.wrongCount);
    }
}

void finishCorrectLamp(Lirabel& app, int fromTick) {
    for (int n = fromTick; n <= lampTicks; ++n)
        if (!tick(app)) return;
    setLamp(app.form, Lamp::green, false);
}

} // namespace lirabel::detail
