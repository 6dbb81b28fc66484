// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lirabel::platform {

// One of FluidSynth's audio drivers with the string settings it is started with.
struct AudioDriver {
    std::string name;
    std::vector<std::pair<std::string, std::string>> settings;
};

// What the drivers are chosen from: the process environment and the file system.
struct DesktopProbe {
    std::function<std::optional<std::string>(const char* name)> variable;
    std::function<bool(const std::string& path)> isSocket;
};
DesktopProbe systemProbe();

// The drivers to try, in order: PulseAudio (served by PipeWire too), PipeWire's own, then ALSA.
// A sound server is tried only where its socket is found, and PulseAudio is pointed at that socket,
// so that no attempt can spawn a daemon or wait for one.
std::vector<AudioDriver> desktopDrivers(const DesktopProbe& probe);

} // namespace lirabel::platform
