// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/StreamControl.h"

#include <chrono>
#include <functional>

namespace lirabel::platform {

// Fills `frames` frames of interleaved stereo float samples at the output's rate; true when a
// voice was sounding in them. Called on the output's own thread.
using Renderer = std::function<bool(float* interleaved, int frames)>;

// How the first attempt to open an output ended.
enum class OpenOutcome {
    opened,
    refused,  // answered at once: nothing there, another output may be tried
    noAnswer, // a server that accepts and never answers: anything else that goes through it
              // would hang as well
};
using OpenReport = std::function<void(OpenOutcome)>;

// A running audio output with the stream rules of StreamControl. Destroying it stops its thread
// and closes the device or server connection; with a server that has stopped answering that still
// returns at once, since nothing waits for an answer.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A note is starting: a corked stream starts again at once.
    virtual void noteOn() = 0;
    virtual StreamState state() const = 0;
};

inline StreamControl::Ms steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace lirabel::platform
