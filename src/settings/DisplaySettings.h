// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// The window's language in its own section [Display]: Language, a code of windowLanguages ("ja",
// "en"), spaces around it and letter case ignored. A missing key or any other value leaves the
// window in Japanese, whatever the desktop's own language.
void restoreDisplayChoices(Lirabel& app);

// Writes [Display] only when the user chose a language in the menu during this run, so a run that
// never touches it leaves the file exactly as the drill's own keys leave it.
void saveDisplayChoices(Lirabel& app);

} // namespace lirabel
