// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

#include <string>

namespace lirabel {

// "# v" major "." minor revision: version 0.6.0 reads "# v0.60".
std::string versionText(int major, int minor, int revision);

// The window's Load handling: every part brought to its first state in a fixed order, the saved
// choices restored through the controls' own click handling, the first set built once.
void formLoad(Lirabel& app);

// The Unload handling: save, then close the output. Runs once however often the window is
// closed; afterwards every waiting command leaves at its next tick.
void formUnload(Lirabel& app);

} // namespace lirabel
