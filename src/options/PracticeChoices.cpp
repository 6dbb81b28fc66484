// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/PracticeChoices.h"

namespace lirabel {

void chooseMissedAgain(Lirabel& app, bool on) {
    auto& p = app.form.practice;
    p.changed = true;
    if (p.missedAgain == on) return;
    p.missedAgain = on;
    app.state.missed.notes.clear();
}

} // namespace lirabel
