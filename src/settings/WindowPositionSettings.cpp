// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WindowPositionSettings.h"

#include "settings/SettingValues.h"

#include <string>

namespace lirabel {
namespace {

// Stores the window's top left corner and uses it to show the window again; both directions go
// through the placement service.
constexpr const char* section = "WinPos";
constexpr int noPosition = -999;

} // namespace

void restoreWindowPosition(Lirabel& app) {
    const int left = readSettingNumber(app, section, "Left", noPosition);
    // Left alone decides whether a position is stored. A negative such as -200 is still used,
    // while -999 or less lets placement choose.
    if (left <= noPosition) {
        app.services.placement.show();
        return;
    }
    const int top = readSettingNumber(app, section, "Top", noPosition);
    app.services.placement.moveAndShow({left, top});
}

void saveWindowPosition(Lirabel& app) {
    // With no position reported neither key is written, so the stored pair stays together.
    if (const auto topLeft = app.services.placement.normalTopLeft()) {
        app.services.profile.writeString(section, "Left", std::to_string(topLeft->x));
        app.services.profile.writeString(section, "Top", std::to_string(topLeft->y));
    }
}

} // namespace lirabel
