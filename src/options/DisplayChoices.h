// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

#include <string_view>

namespace lirabel {

// The context menu's language choice: a code of windowLanguages. Choosing the shown language, or
// a code the window does not know, changes nothing and is not worth saving.
void chooseLanguage(Lirabel& app, std::string_view code);

} // namespace lirabel
