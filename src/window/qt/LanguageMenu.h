// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QMenu;

namespace lirabel::window {

// The language items of the context menu, one per window language and each in its own name, the
// shown one ticked. Choosing one calls `chosen` with its code.
void addLanguageItems(QMenu& menu, const std::string& shown, bool enabled,
                      std::function<void(std::string_view code)> chosen);

} // namespace lirabel::window
