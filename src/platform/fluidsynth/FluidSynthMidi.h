// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MidiBackend.h"
#include "platform/audio/StreamControl.h"
#include "platform/fluidsynth/AudioOutputs.h"
#include "platform/fluidsynth/SoundFonts.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lirabel::platform {

// The default MIDI output: a built-in General MIDI synthesizer (FluidSynth with the GM soundfont)
// rendering into an output of our own, the desktop's sound server or ALSA. Counts as one output
// when a soundfont is there and an output opens within the count's bound, otherwise as none.
//
// Threads: the synthesizer's thread loads libfluidsynth, opens the output and reads the soundfont,
// and in the end tears it all down; the output renders on its own thread. The calls of this class
// come from one thread (the window's) and never wait for the sound server.
class FluidSynthMidi final : public MidiBackend {
public:
    struct Options {
        // No audio output: the synthesizer makes sound only when renderFrames is called.
        bool offline = false;
        std::vector<std::string> soundFonts = gmSoundFonts(); // the first that loads is used
        std::vector<AudioOutputChoice> outputs =
            desktopOutputs(systemProbe()); // the first that opens is used
        // The count waits at most this long after construction: an output that has not opened by
        // then counts as none for the run.
        std::chrono::milliseconds countBound{2000};
        // How long close() and the destructor wait for the teardown before they give up on it.
        std::chrono::milliseconds teardownBound{500};
        StreamControl::Timing timing;
        // Called every few milliseconds while the count is awaited (the window paints meanwhile).
        std::function<void()> whileWaiting;
        // The synthesizer library and the soundfont are loaded only after startupOver() (or the
        // count's bound), not beside the window's first frame; messages wait for them meanwhile.
        bool loadAfterStartup = false;
    };

    FluidSynthMidi();
    explicit FluidSynthMidi(Options options);
    ~FluidSynthMidi() override;
    FluidSynthMidi(const FluidSynthMidi&) = delete;
    FluidSynthMidi& operator=(const FluidSynthMidi&) = delete;

    // Starts the synthesizer's thread, if not yet started: the loading runs beside whatever the
    // caller does next.
    void prepare();

    // The window's first frame is up: the synthesizer may load now.
    void startupOver();

    // Waits (within the bound) until the outcome is known; later calls report the same outcome.
    int deviceCount() override;
    // Settles a count still pending as none, as its bound would, and ends a wait for it (called
    // from whileWaiting when the window closes meanwhile): no output for the run.
    void giveUpCount();
    MidiHandle openDefault() override;
    // Never waits: before the soundfont has loaded, messages are kept in order and delivered then.
    void shortMessage(MidiHandle out, std::uint32_t message) override;
    // Stops the audio and frees the synthesizer, waiting at most the teardown bound.
    void close(MidiHandle out) override;

    // Offline only: the next `frames` frames of the synthesizer's output. False, with nothing
    // written, when there is no offline synthesizer.
    bool renderFrames(float* left, float* right, int frames);

    // The state of the output's stream; none when no output is open.
    std::optional<StreamState> outputState() const;

    struct Core;

private:
    void shutDown();

    std::shared_ptr<Core> core_;
    std::thread thread_;
    bool open_ = false;
    bool shutDown_ = false;
};

} // namespace lirabel::platform
