// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The microphone seam: a recording (or a probe that only asks whether there is anything to record)
// that hands its samples and every change of its status over on a thread of its own. Destroying
// the handle closes it and waits for that thread, after which it never calls back.

#include <functional>
#include <memory>
#include <span>

namespace lirabel::platform {

enum class MicrophoneStatus {
    starting,
    ready,
    noServer, // no sound server, or no sound library
    noAnswer, // a server that took the connection and never answered
    noSource, // a server with nothing to record from
    lost,     // it worked, and then the server or the device went away
};

class Microphone {
public:
    // A block of samples and the steady-clock time (ms) its last sample was heard.
    using Samples = std::function<void(std::span<const float> samples, double endMs)>;
    using Report = std::function<void(MicrophoneStatus)>;
    // Opens a recording (`record`) or a probe; never waits for the server.
    using Open = std::function<std::unique_ptr<Microphone>(Samples, Report, bool record)>;

    static constexpr int sampleRate = 48000;

    virtual ~Microphone() = default;
    virtual MicrophoneStatus status() const = 0;
};

} // namespace lirabel::platform
