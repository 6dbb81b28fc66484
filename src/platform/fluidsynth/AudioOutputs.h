// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lirabel::platform {

// One place the synthesizer's sound may go.
struct AudioOutputChoice {
    enum class Kind { soundServer, alsa };
    Kind kind = Kind::alsa;
    // Sound server: the address libpulse is given (empty: the one libpulse finds itself); ALSA:
    // the device name.
    std::string target;
    bool operator==(const AudioOutputChoice&) const = default;
};

// What the outputs are chosen from: the process environment and the file system.
struct DesktopProbe {
    std::function<std::optional<std::string>(const char* name)> variable;
    std::function<bool(const std::string& path)> isSocket;
};
DesktopProbe systemProbe();

// The outputs to try, in order: the desktop's sound server (PulseAudio, or PipeWire through its
// PulseAudio server) where its socket is found, then ALSA's default device. The server is addressed
// at the socket found, so that no attempt can spawn a daemon or wait for one.
std::vector<AudioOutputChoice> desktopOutputs(const DesktopProbe& probe);

} // namespace lirabel::platform
