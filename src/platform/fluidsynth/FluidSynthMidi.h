// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MidiBackend.h"
#include "platform/fluidsynth/AudioDrivers.h"
#include "platform/fluidsynth/SoundFonts.h"

#include <memory>
#include <string>
#include <vector>

namespace lirabel::platform {

// The default MIDI output: a built-in General MIDI synthesizer (FluidSynth with the GM soundfont)
// playing through the desktop's audio. Counts as one output when the soundfont loads and an audio
// output opens, otherwise as none.
class FluidSynthMidi final : public MidiBackend {
public:
    struct Options {
        // No audio driver: the synthesizer makes sound only when renderFrames is called.
        bool offline = false;
        std::vector<std::string> soundFonts = gmSoundFonts();             // the first that loads is used
        std::vector<AudioDriver> drivers = desktopDrivers(systemProbe()); // the first that starts is used
    };

    FluidSynthMidi();
    explicit FluidSynthMidi(Options options);
    ~FluidSynthMidi() override;
    FluidSynthMidi(const FluidSynthMidi&) = delete;
    FluidSynthMidi& operator=(const FluidSynthMidi&) = delete;

    // The first call loads the soundfont and starts the audio; later calls report the outcome.
    int deviceCount() override;
    MidiHandle openDefault() override;
    void shortMessage(MidiHandle out, std::uint32_t message) override;
    // Stops the audio and frees the synthesizer.
    void close(MidiHandle out) override;

    // Offline only: the next `frames` frames of the synthesizer's output. False, with nothing
    // written, when there is no offline synthesizer.
    bool renderFrames(float* left, float* right, int frames);

    // Starts the synthesizer (audio output, soundfont) on a thread of its own, so that it loads
    // while the window is being built; the first deviceCount or openDefault waits for it.
    void prepare();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lirabel::platform
