// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fluidsynth/AudioDrivers.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lirabel::platform {
namespace {

std::optional<std::string> nonEmpty(const DesktopProbe& probe, const char* name) {
    auto value = probe.variable(name);
    if (value && value->empty()) value.reset();
    return value;
}

// The places libpulse itself looks for a local server, in its order.
std::optional<AudioDriver> pulseAudio(const DesktopProbe& probe) {
    // A server named by the user is used as named; libpulse never spawns one then.
    if (nonEmpty(probe, "PULSE_SERVER")) return AudioDriver{"pulseaudio", {}};
    std::vector<std::string> sockets;
    if (auto dir = nonEmpty(probe, "PULSE_RUNTIME_PATH")) sockets.push_back(*dir + "/native");
    if (auto dir = nonEmpty(probe, "XDG_RUNTIME_DIR")) sockets.push_back(*dir + "/pulse/native");
    sockets.push_back("/run/pulse/native"); // a system-wide server
    for (const std::string& socket : sockets)
        if (probe.isSocket(socket))
            return AudioDriver{"pulseaudio", {{"audio.pulseaudio.server", "unix:" + socket}}};
    return std::nullopt;
}

std::optional<AudioDriver> pipeWire(const DesktopProbe& probe) {
    if (nonEmpty(probe, "PIPEWIRE_REMOTE")) return AudioDriver{"pipewire", {}};
    auto dir = nonEmpty(probe, "PIPEWIRE_RUNTIME_DIR");
    if (!dir) dir = nonEmpty(probe, "XDG_RUNTIME_DIR");
    if (dir && probe.isSocket(*dir + "/pipewire-0")) return AudioDriver{"pipewire", {}};
    return std::nullopt;
}

} // namespace

DesktopProbe systemProbe() {
    return {
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            if (!value) return std::nullopt;
            return std::string(value);
        },
        [](const std::string& path) {
            std::error_code ec;
            return std::filesystem::is_socket(path, ec);
        },
    };
}

std::vector<AudioDriver> desktopDrivers(const DesktopProbe& probe) {
    std::vector<AudioDriver> drivers;
    if (auto pulse = pulseAudio(probe)) drivers.push_back(std::move(*pulse));
    if (auto pipe = pipeWire(probe)) drivers.push_back(std::move(*pipe));
    // ALSA opens its device without blocking and fails at once when there is none.
    drivers.push_back({"alsa", {{"audio.alsa.device", "default"}}});
    return drivers;
}

} // namespace lirabel::platform
