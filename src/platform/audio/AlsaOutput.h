// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/AudioOutput.h"

#include <memory>
#include <string>

namespace lirabel::platform {

// An ALSA device, for a machine where no sound server runs, written block by block from a thread of
// its own. The idle rule is the sound server's: the device is stopped (its buffer dropped) while
// silent and prepared again by the next note-on; a device that fails is opened again now and then.
class AlsaOutput final : public AudioOutput {
public:
    struct Options {
        std::string device = "default";
        StreamControl::Timing timing;
        int frames = 256;
    };

    // `report` is called once, on the output's thread, when the first open has ended.
    static std::unique_ptr<AlsaOutput> start(const Options& options, Renderer render, OpenReport report);
    ~AlsaOutput() override;
    AlsaOutput(const AlsaOutput&) = delete;
    AlsaOutput& operator=(const AlsaOutput&) = delete;

    void noteOn() override;
    StreamState state() const override;

    struct Impl;

private:
    explicit AlsaOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace lirabel::platform
