// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// The window's place in [WinPos]: Left and Top of its normal geometry.

// Shows the window at its stored position, or where the desktop places it when none is stored.
void restoreWindowPosition(Lirabel& app);

// Writes the window's normal position when the platform reports one; where the desktop keeps
// window positions to itself, the stored position stays as it was.
void saveWindowPosition(Lirabel& app);

} // namespace lirabel
