// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PracticeSettings.h"

#include "settings/ModWindowPos.h"

namespace lirabel {
namespace {

// Moves two on/off practice choices between the form and the settings file, with a separate
// changed flag for each.
constexpr const char* section = "Practice";

// A missing key reads as "0" and other text gives no number, so both mean off; "2" or "-1" means
// on.
bool readFlag(Lirabel& app, const char* key) {
    return parseSettingNumber(readSetting(app, section, key, 0)).value_or(0) != 0;
}

} // namespace

void restorePracticeChoices(Lirabel& app) {
    auto& p = app.form.practice;
    p.missedAgain = readFlag(app, "MissedAgain");
    p.answerTimes = readFlag(app, "AnswerTimes");
    p.changed = false;
    // Both flags must be cleared, or saving would write a choice nobody made.
    p.answerTimesChanged = false;
}

void savePracticeChoices(Lirabel& app) {
    const auto& p = app.form.practice;
    auto& profile = app.services.profile;
    // Each choice is written only once it has been chosen.
    if (p.changed) profile.writeString(section, "MissedAgain", p.missedAgain ? "1" : "0");
    if (p.answerTimesChanged) profile.writeString(section, "AnswerTimes", p.answerTimes ? "1" : "0");
}

} // namespace lirabel
