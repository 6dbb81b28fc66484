// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingValues.h"

#include <charconv>
#include <string_view>

namespace lirabel {
namespace {

// Reads settings as bounded text and parses them strictly as whole numbers; readSettingNumber
// chains the two steps.
constexpr std::size_t valueLimit = 254; // what a 255-character buffer holds before its NUL

} // namespace

std::string readSetting(Lirabel& app, const std::string& section, const std::string& key, int fallback) {
    std::string text = app.services.profile.readString(section, key, std::to_string(fallback));
    // The profile reader stops at a NUL, and copies at most 254 characters.
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    // Counts bytes, so a multi-byte character at the limit can be cut.
    if (text.size() > valueLimit) text.resize(valueLimit);
    return text;
}

std::optional<int> parseSettingNumber(const std::string& text) {
    std::string_view v(text);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    // std::from_chars accepts a minus but no plus, so "+5" loses its sign here; "+-5" keeps it and
    // is refused.
    if (v.size() > 1 && v.front() == '+' && v[1] != '-') v.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The parse must reach the end of the text: "12ab" is refused, not read as 12. A number too
    // large for int sets error.
    if (v.empty() || error != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return value;
}

int readSettingNumber(Lirabel& app, const std::string& section, const std::string& key, int fallback) {
    // The fallback serves twice, as text for a missing key and as the value for unreadable text.
    return parseSettingNumber(readSetting(app, section, key, fallback)).value_or(fallback);
}

} // namespace lirabel
