// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MidiBackend.h"

#include <memory>
#include <string>

namespace lirabel::platform {

// The default MIDI output: a built-in General MIDI synthesizer (FluidSynth with the GM soundfont)
// playing through the desktop's audio. Counts as one output when the soundfont loads and an audio
// output opens, otherwise as none.
class FluidSynthMidi final : public MidiBackend {
public:
    FluidSynthMidi();
    ~FluidSynthMidi() override;
    FluidSynthMidi(const FluidSynthMidi&) = delete;
    FluidSynthMidi& operator=(const FluidSynthMidi&) = delete;

    int deviceCount() override;
    MidiHandle openDefault() override;
    void shortMessage(MidiHandle out, std::uint32_t message) override;
    void close(MidiHandle out) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lirabel::platform
