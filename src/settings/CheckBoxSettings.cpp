// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CheckBoxSettings.h"

#include "settings/SettingValues.h"

#include <string>

namespace lirabel {
namespace {

// Carries the check boxes between the form and their numbered keys, one loop each way.
constexpr const char* section = "Config";
constexpr int boxes = 5;
// Slot 0 is padding so that n indexes directly: defaults[4] is 1, so a missing Check4 is ticked.
constexpr int defaults[boxes + 1] = {0, 1, 0, 0, 1, 1}; // by box number, 1 to 5

std::string keyOf(int n) {
    return "Check" + std::to_string(n);
}

} // namespace

void restoreCheckBoxes(Lirabel& app) {
    // A box stored as 0 is not touched, so it keeps the state it had.
    for (int n = 1; n <= boxes; ++n)
        if (readSettingNumber(app, section, keyOf(n), defaults[n]) != 0) app.form.setCheck(n, 1);
}

void saveCheckBoxes(Lirabel& app) {
    for (int n = 1; n <= boxes; ++n)
        app.services.profile.writeString(section, keyOf(n), app.form.ticked(n) ? "1" : "0");
}

} // namespace lirabel
