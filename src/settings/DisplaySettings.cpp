// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/DisplaySettings.h"

#include "core/Languages.h"
#include "settings/SettingValues.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace lirabel {
namespace {

// Keeps the window's language in the settings file. Restoring tidies the stored text and accepts
// it only as a known language code; saving depends on the changed flag.
constexpr const char* section = "Display";

std::string storedLanguage(Lirabel& app) {
    // readSetting's limits (a NUL ends the text, at most 254 characters) apply here as everywhere.
    std::string text = readSetting(app, section, "Language", 0);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // base() of the reverse iterator is one past the last non-blank character; text of blanks only
    // is already empty here.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // non-ASCII bytes can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

void restoreDisplayChoices(Lirabel& app) {
    auto& d = app.form.display;
    const std::string code = storedLanguage(app);
    // A missing key arrives as "0", the fallback's text, and ends as sourceLanguage.
    d.language = isWindowLanguage(code) ? code : std::string(sourceLanguage);
    d.changed = false;
}

void saveDisplayChoices(Lirabel& app) {
    const auto& d = app.form.display;
    if (!d.changed) return;
    app.services.profile.writeString(section, "Language", d.language);
}

} // namespace lirabel
