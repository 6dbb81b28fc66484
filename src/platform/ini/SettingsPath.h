// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace lirabel::platform {

// "Lirabel.ini" in the folder of the running executable (its real path). When that folder cannot
// be written (an installed program), the file lives in the user's configuration folder instead.
std::string settingsPath();

// The choice behind settingsPath, from what the system reports: beside the executable when its
// folder is writable, otherwise "Lirabel/Lirabel.ini" under the configuration home
// (xdgConfigHome when it is an absolute path, else home + "/.config"). With neither known, still
// beside the executable, where reading works and writing quietly fails; empty when nothing is known.
std::string settingsPathFor(const std::string& exeFolder, const std::string& xdgConfigHome,
                            const std::string& home, const std::function<bool(const std::string&)>& writable);

// The folder of the running executable's real path; empty when it cannot be found.
std::string executableFolder();

} // namespace lirabel::platform
