// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

namespace lirabel {

// The toolkit's accessibility bridge and its desktop services ask for the session bus from a
// thread of their own. Where none is named and none lies at its usual place, libdbus would start
// one by forking that thread to run dbus-launch; a fork from a process with several threads can
// stop in the child before it runs anything, and the start waits on it for ever. So where no bus
// can be reached the program names an address that fails at once instead, before any thread of
// its own exists: the window runs without a bus (no screen reader can find it then, as none could
// without a bus), and says so once.

// True when a session bus can be found without starting one: the address is named (and is not
// empty), or runtimeFolder/bus is a socket of this user's.
bool sessionBusReachable(const char* address, const char* runtimeFolder);

// The address named where no bus can be reached: no transport libdbus knows, so it fails without
// trying anything.
inline constexpr const char* noSessionBus = "disabled:";

// Names noSessionBus in DBUS_SESSION_BUS_ADDRESS where sessionBusReachable is false, and tells log
// why. Call first of all, while the process has only its main thread.
void keepSessionBusFromStarting(std::FILE* log);

} // namespace lirabel
