// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

#include <optional>
#include <string>

namespace lirabel {

// The stored text of a key, or the default (as decimal text) when the file, section or key is
// missing. Like the profile reader it stands in for, it returns at most 254 characters.
std::string readSetting(Lirabel& app, const std::string& section, const std::string& key, int fallback);

// A setting's text as a whole signed decimal number (spaces around it allowed); nothing when it
// is not one, so that the caller's default applies.
std::optional<int> parseSettingNumber(const std::string& text);

// A key's number, or the default when it is missing or no number.
int readSettingNumber(Lirabel& app, const std::string& section, const std::string& key, int fallback);

} // namespace lirabel
