// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace lirabel::platform {

// "Lirabel.ini" in the folder of the running executable (its real path). When that folder cannot
// be written (an installed program), the file lives in the user's configuration folder instead.
std::string settingsPath();

} // namespace lirabel::platform
