// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/AudioOutput.h"

#include <memory>
#include <string>

namespace lirabel::platform {

// The desktop's sound server (PulseAudio, or PipeWire speaking its protocol) through libpulse's
// asynchronous API, on libpulse's own main-loop thread: the server asks for audio and the renderer
// fills what it asks for. The stream is named for the mixer, starts corked, is corked again when
// idle, and is set up anew when the server comes back after going away.
class PulseOutput final : public AudioOutput {
public:
    struct Options {
        std::string server; // as libpulse takes it ("unix:/path"); empty: libpulse's own choice
        StreamControl::Timing timing;
        int frames = 256; // the block the server asks for; eight are buffered
    };

    // Null when libpulse is not installed or its thread cannot start. `report` is called once, on
    // the output's thread, when the first attempt has ended.
    static std::unique_ptr<PulseOutput> start(const Options& options, Renderer render, OpenReport report);
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    void noteOn() override;
    StreamState state() const override;

    struct Impl;

private:
    explicit PulseOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace lirabel::platform
