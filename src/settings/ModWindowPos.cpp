// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ModWindowPos.h"

#include "drill/StaffRanges.h"

#include <charconv>
#include <string_view>

namespace lirabel {
namespace {

constexpr int noPosition = -999;
constexpr std::size_t valueLimit = 254; // what a 255-character buffer holds before its NUL

int readNumber(Lirabel& app, const char* section, const char* key, int fallback) {
    return parseSettingNumber(readSetting(app, section, key, fallback)).value_or(fallback);
}

// An index with no button counts as missing; whether the staff offers it is for the caller to say.
std::optional<int> readIndex(Lirabel& app, const char* key, int fallback, int count) {
    const int value = readNumber(app, "Config", key, fallback);
    if (value < 0 || value >= count) return std::nullopt;
    return value;
}

} // namespace

std::string readSetting(Lirabel& app, const std::string& section, const std::string& key, int fallback) {
    std::string text = app.services.profile.readString(section, key, std::to_string(fallback));
    // The profile reader stops at a NUL, and copies at most 254 characters.
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    if (text.size() > valueLimit) text.resize(valueLimit);
    return text;
}

std::optional<int> parseSettingNumber(const std::string& text) {
    std::string_view v(text);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    if (v.size() > 1 && v.front() == '+' && v[1] != '-') v.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (v.empty() || error != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return value;
}

void restoreWindowPosition(Lirabel& app) {
    const int left = readNumber(app, "WinPos", "Left", noPosition);
    if (left <= noPosition) {
        app.services.placement.show();
        return;
    }
    const int top = readNumber(app, "WinPos", "Top", noPosition);
    app.services.placement.moveAndShow({left, top});
}

void restoreOptions(Lirabel& app) {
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

    static constexpr int defaults[] = {0, 1, 0, 0, 1, 1};
    for (int n = 1; n <= 5; ++n) {
        const std::string key = "Check" + std::to_string(n);
        const int value = readNumber(app, "Config", key.c_str(), defaults[n]);
        if (value != 0) f.setCheck(n, 1);
    }
}

void saveSettings(Lirabel& app) {
    auto& profile = app.services.profile;
    // Where the desktop keeps window positions to itself, the stored position stays as it was.
    if (const auto topLeft = app.services.placement.normalTopLeft()) {
        profile.writeString("WinPos", "Left", std::to_string(topLeft->x));
        profile.writeString("WinPos", "Top", std::to_string(topLeft->y));
    }
    if (app.form.option1Selected() >= 0)
        profile.writeString("Config", "Option1", std::to_string(app.form.option1Selected()));
    if (app.form.option2Selected() >= 0)
        profile.writeString("Config", "Option2", std::to_string(app.form.option2Selected()));
    for (int n = 1; n <= 5; ++n)
        profile.writeString("Config", "Check" + std::to_string(n), app.form.ticked(n) ? "1" : "0");
}

} // namespace lirabel
