// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProfileFile.h"
#include "platform/WindowPlacement.h"

namespace lirabel {

// Saves what Load restores from the settings file, through a run of Load and Unload of a context
// of its own that has no window, no sound and no input: for a run whose own Load was cut short
// (its display lost while Load waited), so that the file gets exactly what a close right after
// Load would have written, never the half-restored state of the cut-short run. The window's
// position is the one `placement` knows.
// `profile` must have no batch open: the save is stored as its Unload ends.
void saveRestoredChoices(platform::ProfileFile& profile, const platform::WindowPlacement& placement);

} // namespace lirabel
