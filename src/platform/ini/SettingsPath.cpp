// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/SettingsPath.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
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

} // namespace

std::string settingsPathFor(const std::string& exeFolder, const std::string& xdgConfigHome,
                            const std::string& home,
                            const std::function<bool(const std::string&)>& writable) {
    const std::string beside = exeFolder.empty() ? "" : exeFolder + "/" + fileName;
    if (!exeFolder.empty() && writable(exeFolder)) return beside;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') return xdgConfigHome + "/Lirabel/" + fileName;
    if (!home.empty()) return home + "/.config/Lirabel/" + fileName;
    return beside;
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

std::string settingsPath() {
    return settingsPathFor(executableFolder(), environment("XDG_CONFIG_HOME"), homeFolder(),
                           [](const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; });
}

} // namespace lirabel::platform
