// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

namespace lirabel {

// A language the window can be shown in: its code in the settings file and in the name of its
// translation, and its name as its own speakers write it, which is how the menu offers it.
struct WindowLanguage {
    std::string_view code;
    std::string_view ownName;
};

// The first is the language the captions are written in; it needs no translation.
inline constexpr std::array<WindowLanguage, 2> windowLanguages{{
    {"ja", "日本語"},
    {"en", "English"},
}};

inline constexpr std::string_view sourceLanguage = windowLanguages[0].code;

inline bool isWindowLanguage(std::string_view code) {
    for (const WindowLanguage& l : windowLanguages)
        if (l.code == code) return true;
    return false;
}

} // namespace lirabel
