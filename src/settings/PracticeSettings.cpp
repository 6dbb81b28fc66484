// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PracticeSettings.h"

#include "settings/ModWindowPos.h"

namespace lirabel {
namespace {

constexpr const char* section = "Practice";

bool readFlag(Lirabel& app, const char* key) {
    return parseSettingNumber(readSetting(app, section, key, 0)).value_or(0) != 0;
}

} // namespace

void restorePracticeChoices(Lirabel& app) {
    auto& p = app.form.practice;
    p.missedAgain = readFlag(app, "MissedAgain");
    p.changed = false;
}

void savePracticeChoices(Lirabel& app) {
    const auto& p = app.form.practice;
    if (!p.changed) return;
    auto& profile = app.services.profile;
    profile.writeString(section, "MissedAgain", p.missedAgain ? "1" : "0");
}

} // namespace lirabel
