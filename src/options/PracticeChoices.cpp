// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/PracticeChoices.h"

#include "drill/AnswerTimes.h"

namespace lirabel {

void chooseMissedAgain(Lirabel& app, bool on) {
    auto& p = app.form.practice;
    p.changed = true;
    if (p.missedAgain == on) return;
    p.missedAgain = on;
    app.state.missed.notes.clear();
}

} // namespace lirabel

namespace lirabel {

void chooseAnswerTimes(Lirabel& app, bool on) {
    auto& p = app.form.practice;
    p.answerTimesChanged = true;
    if (p.answerTimes == on) return;
    p.answerTimes = on;
    // Times start with the next question shown; unticked, nothing is kept or shown.
    clearAnswerTiming(app.state.timing);
    app.form.answerSummary.reset();
}

} // namespace lirabel
