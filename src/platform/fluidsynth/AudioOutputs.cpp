// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fluidsynth/AudioOutputs.h"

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
std::optional<AudioOutputChoice> soundServer(const DesktopProbe& probe) {
    using Kind = AudioOutputChoice::Kind;
    // A server named by the user is used as named; libpulse never spawns one then.
    if (nonEmpty(probe, "PULSE_SERVER")) return AudioOutputChoice{Kind::soundServer, ""};
    std::vector<std::string> sockets;
    if (auto dir = nonEmpty(probe, "PULSE_RUNTIME_PATH")) sockets.push_back(*dir + "/native");
    if (auto dir = nonEmpty(probe, "XDG_RUNTIME_DIR")) sockets.push_back(*dir + "/pulse/native");
    sockets.push_back("/run/pulse/native"); // a system-wide server
    for (const std::string& socket : sockets)
        if (probe.isSocket(socket)) return AudioOutputChoice{Kind::soundServer, "unix:" + socket};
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

std::vector<AudioOutputChoice> desktopOutputs(const DesktopProbe& probe) {
    std::vector<AudioOutputChoice> outputs;
    if (auto server = soundServer(probe)) outputs.push_back(std::move(*server));
    outputs.push_back({AudioOutputChoice::Kind::alsa, "default"});
    return outputs;
}

} // namespace lirabel::platform
