// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/StaffRangeSettings.h"

#include "drill/StaffRanges.h"
#include "settings/SettingValues.h"

#include <optional>
#include <string>

namespace lirabel {
namespace {

constexpr const char* section = "Config";

// An index with no button counts as missing; whether the staff offers it is for the caller to say.
std::optional<int> readIndex(Lirabel& app, const char* key, int fallback, int count) {
    const int value = readSettingNumber(app, section, key, fallback);
    if (value < 0 || value >= count) return std::nullopt;
    return value;
}

} // namespace

void restoreStaffAndRange(Lirabel& app) {
    auto& f = app.form;
    const int staffs = static_cast<int>(f.option1.size());
    f.selectOption1(readIndex(app, "Option1", 0, staffs).value_or(0));

    const int ranges = static_cast<int>(f.option2.size());
    const int range = readIndex(app, "Option2", 1, ranges).value_or(1);
    // A stored range the staff does not offer ends where a click on the staff would have moved it
    // from there; the staff's handling may have selected that range already.
    const int restored = f.option2[static_cast<std::size_t>(range)].enabled
                             ? range
                             : rangeAfterChoosingStaff(f.option1Selected(), range);
    if (restored >= 0 && restored < ranges) f.selectOption2(restored);
}

void saveStaffAndRange(Lirabel& app) {
    auto& profile = app.services.profile;
    if (app.form.option1Selected() >= 0)
        profile.writeString(section, "Option1", std::to_string(app.form.option1Selected()));
    if (app.form.option2Selected() >= 0)
        profile.writeString(section, "Option2", std::to_string(app.form.option2Selected()));
}

} // namespace lirabel
