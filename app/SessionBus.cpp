// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBus.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace lirabel {

bool sessionBusReachable(const char* address, const char* runtimeFolder) {
    if (address && *address) return true;
    // libdbus looks here itself, for a socket of this user's, before it starts a bus of its own.
    if (!runtimeFolder || *runtimeFolder != '/') return false;
    const std::string bus = std::string(runtimeFolder) + "/bus";
    struct stat st {};
    return ::stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

void keepSessionBusFromStarting(std::FILE* log) {
    if (sessionBusReachable(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"))) return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", noSessionBus, 1);
    if (log)
        std::fputs("lirabel: no session bus (DBUS_SESSION_BUS_ADDRESS is not set and there is no "
                   "$XDG_RUNTIME_DIR/bus): running without one, so screen readers cannot reach the window\n",
                   log);
}

} // namespace lirabel
