// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fluidsynth/FluidSynthMidi.h"

#include "platform/fluidsynth/QuietLibraries.h"
#include "platform/fluidsynth/SynthSettings.h"

#include <fluidsynth.h>

#include <thread>
#include <utility>

namespace lirabel::platform {

struct FluidSynthMidi::Impl {
    explicit Impl(Options o) : options(std::move(o)) {}
    ~Impl() {
        awaitPrepared();
        stop();
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void start();
    void stop();
    void awaitPrepared() {
        if (preparing.joinable()) preparing.join();
    }
    bool running() const { return synth != nullptr; }
    MidiHandle handle() const { return reinterpret_cast<MidiHandle>(this); }

    bool loadSoundFont();
    bool startAudio();

    Options options;
    bool started = false; // start() has run since construction or the last close
    bool open = false;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* audio = nullptr;
    std::thread preparing;
};

void FluidSynthMidi::Impl::start() {
    if (started) return;
    started = true;
    silenceSoundLibraries();

    settings = new_fluid_settings();
    if (!settings) return;
    fluid_settings_setnum(settings, "synth.sample-rate", synth::sampleRate);
    fluid_settings_setint(settings, "synth.polyphony", synth::polyphony);
    fluid_settings_setnum(settings, "synth.gain", synth::gain);
    // One note at a time, heard plainly: no reverb or chorus, and no effects units costing time.
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "audio.period-size", synth::periodSize);
    fluid_settings_setint(settings, "audio.periods", synth::periods);

    // Audio first: where there is none, the soundfont is not read at all and the count of 0 is known
    // within milliseconds.
    synth = new_fluid_synth(settings);
    if (!synth || (!options.offline && !startAudio()) || !loadSoundFont()) stop();
}

bool FluidSynthMidi::Impl::loadSoundFont() {
    for (const std::string& path : options.soundFonts) {
        if (!fluid_is_soundfont(path.c_str())) continue;
        if (fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED) return true;
    }
    return false;
}

bool FluidSynthMidi::Impl::startAudio() {
    for (const AudioDriver& driver : options.drivers) {
        fluid_settings_setstr(settings, "audio.driver", driver.name.c_str());
        for (const auto& [name, value] : driver.settings)
            fluid_settings_setstr(settings, name.c_str(), value.c_str());
        audio = new_fluid_audio_driver(settings, synth);
        if (audio) return true;
    }
    return false;
}

void FluidSynthMidi::Impl::stop() {
    if (audio) {
        // Silent at once. Stopping the audio thread waits for its write to the sound server to
        // return, which a server may hold back for a second, so that and the rest of the teardown
        // run on a thread of their own; the window closes meanwhile.
        fluid_synth_all_sounds_off(synth, -1);
        std::thread([a = audio, sy = synth, se = settings] {
            delete_fluid_audio_driver(a); // the audio thread renders from the synthesizer: it goes first
            delete_fluid_synth(sy);
            delete_fluid_settings(se);
        }).detach();
    } else {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
    audio = nullptr;
    synth = nullptr;
    settings = nullptr;
    open = false;
}

FluidSynthMidi::FluidSynthMidi() : FluidSynthMidi(Options{}) {}

FluidSynthMidi::FluidSynthMidi(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

FluidSynthMidi::~FluidSynthMidi() = default;

void FluidSynthMidi::prepare() {
    if (impl_->started || impl_->preparing.joinable()) return;
    impl_->preparing = std::thread([impl = impl_.get()] { impl->start(); });
}

int FluidSynthMidi::deviceCount() {
    impl_->awaitPrepared();
    impl_->start();
    return impl_->running() ? 1 : 0;
}

MidiHandle FluidSynthMidi::openDefault() {
    impl_->awaitPrepared();
    impl_->start();
    if (!impl_->running()) return 0;
    impl_->open = true;
    return impl_->handle();
}

void FluidSynthMidi::shortMessage(MidiHandle out, std::uint32_t message) {
    if (out == 0 || !impl_->open || out != impl_->handle()) return;
    const unsigned status = message & 0xFFu;
    const int channel = static_cast<int>(status & 0x0Fu);
    const int data1 = static_cast<int>((message >> 8) & 0x7Fu);
    const int data2 = static_cast<int>((message >> 16) & 0x7Fu);
    fluid_synth_t* synth = impl_->synth;
    switch (status & 0xF0u) {
    case 0x80: fluid_synth_noteoff(synth, channel, data1); break;
    case 0x90:
        // A note-on at velocity 0 is a note-off by MIDI's running-status convention.
        if (data2 == 0) {
            fluid_synth_noteoff(synth, channel, data1);
        } else {
            fluid_synth_noteon(synth, channel, data1, data2);
        }
        break;
    case 0xC0: fluid_synth_program_change(synth, channel, data1); break;
    default: break; // nothing else is sent; data bytes without a status are dropped
    }
}

void FluidSynthMidi::close(MidiHandle out) {
    if (out == 0 || !impl_->open || out != impl_->handle()) return;
    impl_->stop();
    impl_->started = false;
}

bool FluidSynthMidi::renderFrames(float* left, float* right, int frames) {
    if (!impl_->options.offline || !impl_->running() || frames <= 0) return false;
    return fluid_synth_write_float(impl_->synth, frames, left, 0, 1, right, 0, 1) == FLUID_OK;
}

} // namespace lirabel::platform
