// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ModWindowPos.h"

#include "settings/CheckBoxSettings.h"
#include "settings/StaffRangeSettings.h"

namespace lirabel {

// Fixes the order in which the separate settings units run, staff and range coming before the
// boxes on restoring.
void restoreOptions(Lirabel& app) {
    restoreStaffAndRange(app);
    restoreCheckBoxes(app);
}

void saveSettings(Lirabel& app) {
    saveWindowPosition(app);
    saveStaffAndRange(app);
    saveCheckBoxes(app);
}

} // namespace lirabel
