// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings file and the window position: reading a key (SettingValues.h), and restoring and
// saving every choice of the drill's own sections, each kind in its own unit: the window's place
// (WindowPositionSettings.h), the staff and range (StaffRangeSettings.h), the five boxes
// (CheckBoxSettings.h). The choices of their own sections, [Listen] and [Display], are restored
// and saved by start-up and shutdown beside these.
#include "core/Lirabel.h"
#include "settings/SettingValues.h"
#include "settings/WindowPositionSettings.h"

namespace lirabel {

// Selects the stored staff and range and ticks the stored boxes, in that order, each control's
// click handling running as it changes (before start-up has finished).
void restoreOptions(Lirabel& app);

// Writes the window's normal position (when the platform reports one), the staff, the range and
// the five boxes.
void saveSettings(Lirabel& app);

} // namespace lirabel
