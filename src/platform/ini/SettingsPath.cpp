// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/SettingsPath.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lirabel::platform {
namespace {

constexpr const char* fileName = "Lirabel.ini";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    // No HOME (a service, a stripped environment): the account's own entry.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

std::string perUserFile(const SettingsPlace& place) {
    if (!place.xdgConfigHome.empty() && place.xdgConfigHome.front() == '/')
        return place.xdgConfigHome + "/Lirabel/" + fileName;
    if (!place.home.empty()) return place.home + "/.config/Lirabel/" + fileName;
    return "";
}

} // namespace

ProfilePaths settingsPathsFor(const SettingsPlace& place) {
    const std::string beside = place.exeFolder.empty() ? "" : place.exeFolder + "/" + fileName;
    if (!place.installed && !place.exeFolder.empty() && place.writable(place.exeFolder))
        return {beside, beside};
    const std::string user = perUserFile(place);
    if (user.empty()) {
        // Nowhere of the user's own: a portable copy still tries beside itself, where the write
        // quietly fails; an installed one never writes beside the installed binary.
        return {beside, place.installed ? "" : beside};
    }
    // The per-user file once it exists; until then what a portable run left beside the program.
    if (place.exists(user) || beside.empty()) return {user, user};
    return {beside, user};
}

std::string executableFolder() {
    char* real = ::realpath("/proc/self/exe", nullptr);
    if (!real) return "";
    std::string path(real);
    std::free(real);
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isInstalledCopy(const std::string& exeFolder) {
    if (exeFolder.empty()) return false;
    const std::string marker = exeFolder + "/" + LIRABEL_BIN_TO_DATA + "/lirabel/installed";
    struct stat st {};
    return ::stat(marker.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ProfilePaths settingsPathsAt(const std::string& exeFolder, const std::string& xdgConfigHome,
                             const std::string& home) {
    SettingsPlace place;
    place.exeFolder = exeFolder;
    place.installed = isInstalledCopy(exeFolder);
    place.xdgConfigHome = xdgConfigHome;
    place.home = home;
    place.writable = [](const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; };
    place.exists = [](const std::string& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0;
    };
    return settingsPathsFor(place);
}

ProfilePaths settingsPaths() {
    return settingsPathsAt(executableFolder(), environment("XDG_CONFIG_HOME"), homeFolder());
}

} // namespace lirabel::platform
