// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ini/IniProfileFile.h"

#include <functional>
#include <string>

namespace lirabel::platform {

// Where "Lirabel.ini" is read and written, asked again at every read and write:
// - a copy outside an install (a build tree, a portable folder) keeps the file beside itself;
// - an installed copy, or one whose folder cannot be written, writes only the per-user file
//   ($XDG_CONFIG_HOME or ~/.config, then Lirabel/Lirabel.ini) and reads it when it exists, else
//   the file a portable run left beside the executable.
ProfilePaths settingsPaths();

// What settingsPaths looks at, so that every case can be tried without the machine's own state.
struct SettingsPlace {
    std::string exeFolder;     // the running executable's folder; empty when unknown
    bool installed = false;    // the install step's marker lies beside the executable's folder
    std::string xdgConfigHome; // ignored unless absolute, as the base-directory rules say
    std::string home;
    std::function<bool(const std::string& folder)> writable;
    std::function<bool(const std::string& file)> exists;
};

ProfilePaths settingsPathsFor(const SettingsPlace& place);

// settingsPathsFor with the answers of the disk: the install marker, the folder's write
// permission and the per-user file's existence. settingsPaths is this with the running program's
// folder, $XDG_CONFIG_HOME and the home folder.
ProfilePaths settingsPathsAt(const std::string& exeFolder, const std::string& xdgConfigHome,
                             const std::string& home);

// The folder of the running executable's real path; empty when it cannot be found.
std::string executableFolder();

// True when the install step's marker file exists at exeFolder + "/" + the path from the binary
// folder to the data folder of this build's install layout + "/lirabel/installed".
bool isInstalledCopy(const std::string& exeFolder);

} // namespace lirabel::platform
