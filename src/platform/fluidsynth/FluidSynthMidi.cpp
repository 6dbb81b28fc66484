// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fluidsynth/FluidSynthMidi.h"

#include "platform/audio/AlsaOutput.h"
#include "platform/audio/PulseOutput.h"
#include "platform/fluidsynth/FluidApi.h"
#include "platform/fluidsynth/MessageInbox.h"
#include "platform/fluidsynth/SynthSettings.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>

namespace lirabel::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A SoundFont 2 file (or its compressed SF3 form) is a RIFF file of the form "sfbk".
// Opened close-on-exec, like every descriptor of ours: a stream's descriptor is not.
bool looksLikeSoundFont(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char head[12] = {};
    const bool whole = ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
    ::close(fd);
    return whole && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

bool isNoteOn(std::uint32_t message) {
    return (message & 0xF0u) == 0x90u && ((message >> 16) & 0x7Fu) != 0;
}

} // namespace

// Shared by the owner and the synthesizer's thread, so that a thread the owner has given up on
// still finds it alive. Lock order: `mutex` and `outputMutex` are never held while an output is
// called into, except noteOn() under `outputMutex`, which the output's own thread never takes.
struct FluidSynthMidi::Core {
    explicit Core(Options o)
        : options(std::move(o)), countDeadline(Clock::now() + options.countBound),
          loadAllowed(!options.loadAfterStartup) {}

    enum class Count { pending, one, none };

    void run();
    bool loadSynthesizer();
    void decide(Count c);
    void giveUpLocked();
    bool startOutput(const AudioOutputChoice& choice);
    void dropOutput();
    void apply(std::uint32_t message);
    bool renderInterleaved(float* buffer, int frames);

    const Options options;
    const Clock::time_point countDeadline;
    MessageInbox inbox;

    std::mutex mutex;
    std::condition_variable changed;
    Count count = Count::pending;
    std::optional<OpenOutcome> outcome; // of the output being tried
    bool soundFontFound = false;
    bool loadAllowed;
    bool stopRequested = false;
    bool finished = false;

    std::mutex outputMutex;
    std::unique_ptr<AudioOutput> output;
    // A note-on sent while no output was there: the count is known (and the owner may play) from
    // the moment the output reports itself open, a little before startOutput holds it.
    bool noteOnWithoutOutput = false;

    // Written by the synthesizer's thread before anything else can read them.
    const FluidApi* fluid = nullptr;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::atomic<bool> synthReady{false}; // the above are set and the soundfont is loaded
};

void FluidSynthMidi::Core::decide(Count c) {
    {
        const std::lock_guard lock(mutex);
        if (count != Count::pending) return;
        count = c;
    }
    changed.notify_all();
}

void FluidSynthMidi::Core::giveUpLocked() {
    count = Count::none;
    stopRequested = true;
    changed.notify_all();
}

void FluidSynthMidi::Core::apply(std::uint32_t message) {
    const int channel = static_cast<int>(message & 0x0Fu);
    const int data1 = static_cast<int>((message >> 8) & 0x7Fu);
    const int data2 = static_cast<int>((message >> 16) & 0x7Fu);
    switch (message & 0xF0u) {
    case 0x80: fluid->fluid_synth_noteoff(synth, channel, data1); break;
    case 0x90:
        // A note-on at velocity 0 is a note-off by MIDI's running-status convention.
        if (data2 == 0) {
            fluid->fluid_synth_noteoff(synth, channel, data1);
        } else {
            fluid->fluid_synth_noteon(synth, channel, data1, data2);
        }
        break;
    case 0xC0: fluid->fluid_synth_program_change(synth, channel, data1); break;
    default: break; // nothing else is sent; data bytes without a status are dropped
    }
}

bool FluidSynthMidi::Core::renderInterleaved(float* buffer, int frames) {
    if (!synthReady.load(std::memory_order_acquire)) {
        std::fill(buffer, buffer + 2 * frames, 0.0f);
        return false;
    }
    fluid->fluid_synth_write_float(synth, frames, buffer, 0, 2, buffer, 1, 2);
    return fluid->fluid_synth_get_active_voice_count(synth) > 0;
}

bool FluidSynthMidi::Core::startOutput(const AudioOutputChoice& choice) {
    Renderer render = [this](float* buffer, int frames) { return renderInterleaved(buffer, frames); };
    OpenReport report = [this](OpenOutcome o) {
        {
            const std::lock_guard lock(mutex);
            outcome = o;
            // The count is known as soon as the output opens, while the soundfont may still load.
            if (o == OpenOutcome::opened && soundFontFound && count == Count::pending) count = Count::one;
        }
        changed.notify_all();
    };
    {
        const std::lock_guard lock(mutex);
        outcome.reset();
    }
    std::unique_ptr<AudioOutput> started;
    if (choice.kind == AudioOutputChoice::Kind::soundServer) {
        PulseOutput::Options o;
        o.server = choice.target;
        o.timing = options.timing;
        o.frames = synth::periodSize;
        started = PulseOutput::start(o, std::move(render), std::move(report));
    } else {
        AlsaOutput::Options o;
        o.device = choice.target;
        o.timing = options.timing;
        o.frames = synth::periodSize;
        started = AlsaOutput::start(o, std::move(render), std::move(report));
    }
    if (!started) return false;
    const std::lock_guard lock(outputMutex);
    output = std::move(started);
    // A note that came before the output was held runs it now, rather than leave it corked.
    if (noteOnWithoutOutput) output->noteOn();
    noteOnWithoutOutput = false;
    return true;
}

void FluidSynthMidi::Core::dropOutput() {
    std::unique_ptr<AudioOutput> gone;
    {
        const std::lock_guard lock(outputMutex);
        gone = std::move(output);
    }
    gone.reset(); // stops the output's thread; no lock of ours is held meanwhile
}

bool FluidSynthMidi::Core::loadSynthesizer() {
    fluid = fluidApi();
    if (!fluid) return false;
    settings = fluid->new_fluid_settings();
    if (!settings) return false;
    fluid->fluid_settings_setnum(settings, "synth.sample-rate", synth::sampleRate);
    fluid->fluid_settings_setint(settings, "synth.polyphony", synth::polyphony);
    fluid->fluid_settings_setnum(settings, "synth.gain", synth::gain);
    // One note at a time, heard plainly: no reverb or chorus costing time.
    fluid->fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid->fluid_settings_setint(settings, "synth.chorus.active", 0);
    // A programme's samples are read when it is first selected: the piano and the staffs' own
    // instruments, not the whole General MIDI set, which would stay resident for nothing.
    fluid->fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    synth = fluid->new_fluid_synth(settings);
    if (!synth) return false;
    for (const std::string& path : options.soundFonts)
        if (fluid->fluid_is_soundfont(path.c_str()) &&
            fluid->fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED)
            return true;
    return false;
}

void FluidSynthMidi::Core::run() {
    // Whether there is a soundfont at all is read from the files' headers, without the library.
    bool found = false;
    for (const std::string& path : options.soundFonts) found = found || looksLikeSoundFont(path);
    {
        const std::lock_guard lock(mutex);
        soundFontFound = found;
    }

    std::size_t next = 0;
    bool trying = false;
    const auto tryNext = [&] {
        trying = false;
        while (!trying && next < options.outputs.size()) trying = startOutput(options.outputs[next++]);
    };
    if (!found) {
        decide(Count::none);
    } else if (!options.offline) {
        // The count waits only for an output to open, not for the synthesizer.
        tryNext();
        std::unique_lock lock(mutex);
        while (!stopRequested && count == Count::pending) {
            if (outcome == OpenOutcome::opened) {
                count = Count::one;
                break;
            }
            if (outcome == OpenOutcome::refused) {
                outcome.reset();
                lock.unlock();
                dropOutput();
                tryNext();
                lock.lock();
                continue;
            }
            // After a server that does not answer, anything else would go through it and hang too.
            if (outcome == OpenOutcome::noAnswer || !trying) {
                count = Count::none;
                break;
            }
            changed.wait(lock);
        }
        changed.notify_all();
    }

    bool load = false;
    {
        // The library and the soundfont are read once the window's first frame is up (or, should
        // nobody say so, once the count's bound is over), so that they do not compete with it.
        std::unique_lock lock(mutex);
        changed.wait_until(lock, countDeadline, [this] { return stopRequested || loadAllowed; });
        load = !stopRequested && count != Count::none;
    }
    if (load) {
        if (loadSynthesizer()) {
            synthReady.store(true, std::memory_order_release);
            inbox.open([this](std::uint32_t message) { apply(message); });
            if (options.offline) decide(Count::one);
        } else {
            decide(Count::none); // settles the offline count; an open output stays silent
        }
    }

    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return stopRequested; });
    }
    dropOutput(); // the output's thread renders no more
    inbox.close();
    if (synth) fluid->delete_fluid_synth(synth);
    if (settings) fluid->delete_fluid_settings(settings);
    synth = nullptr;
    settings = nullptr;
    {
        const std::lock_guard lock(mutex);
        finished = true;
    }
    changed.notify_all();
}

FluidSynthMidi::FluidSynthMidi() : FluidSynthMidi(Options{}) {}

FluidSynthMidi::FluidSynthMidi(Options options) : core_(std::make_shared<Core>(std::move(options))) {}

FluidSynthMidi::~FluidSynthMidi() {
    shutDown();
}

void FluidSynthMidi::prepare() {
    if (thread_.joinable() || shutDown_) return;
    thread_ = std::thread([core = core_] { core->run(); });
}

int FluidSynthMidi::deviceCount() {
    if (shutDown_) return 0;
    prepare();
    Core& c = *core_;
    std::unique_lock lock(c.mutex);
    while (c.count == Core::Count::pending) {
        const auto now = Clock::now();
        if (now >= c.countDeadline) {
            // No output by now: none for this run. The thread tears down what it started.
            c.giveUpLocked();
            break;
        }
        if (c.options.whileWaiting) {
            c.changed.wait_for(lock, std::chrono::milliseconds(5));
            lock.unlock();
            c.options.whileWaiting();
            lock.lock();
        } else {
            c.changed.wait_until(lock, c.countDeadline);
        }
    }
    return c.count == Core::Count::one ? 1 : 0;
}

void FluidSynthMidi::giveUpCount() {
    const std::lock_guard lock(core_->mutex);
    if (core_->count == Core::Count::pending) core_->giveUpLocked();
}

MidiHandle FluidSynthMidi::openDefault() {
    if (shutDown_ || deviceCount() != 1) return 0;
    open_ = true;
    return reinterpret_cast<MidiHandle>(core_.get());
}

void FluidSynthMidi::shortMessage(MidiHandle out, std::uint32_t message) {
    if (out == 0 || !open_ || out != reinterpret_cast<MidiHandle>(core_.get())) return;
    core_->inbox.send(message);
    if (isNoteOn(message)) {
        const std::lock_guard lock(core_->outputMutex);
        if (core_->output)
            core_->output->noteOn();
        else
            core_->noteOnWithoutOutput = true;
    }
}

void FluidSynthMidi::startupOver() {
    {
        const std::lock_guard lock(core_->mutex);
        core_->loadAllowed = true;
    }
    core_->changed.notify_all();
}

void FluidSynthMidi::close(MidiHandle out) {
    if (out == 0 || !open_ || out != reinterpret_cast<MidiHandle>(core_.get())) return;
    open_ = false;
    shutDown();
}

void FluidSynthMidi::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    open_ = false;
    core_->inbox.close(); // nothing more reaches the synthesizer, whatever the thread is doing
    if (!thread_.joinable()) return;
    Core& c = *core_;
    bool finished = false;
    {
        std::unique_lock lock(c.mutex);
        c.stopRequested = true;
        c.changed.notify_all();
        finished = c.changed.wait_for(lock, c.options.teardownBound, [&c] { return c.finished; });
    }
    if (finished) {
        thread_.join();
    } else {
        // Gives up here: the thread is still inside a library call (a device that does not return
        // from a write, a soundfont on a stalled disk). It keeps its own share of the core, so it
        // touches no freed memory, and the process may end while it is still blocked.
        thread_.detach();
    }
}

bool FluidSynthMidi::renderFrames(float* left, float* right, int frames) {
    Core& c = *core_;
    if (!c.options.offline || frames <= 0 || shutDown_) return false;
    {
        const std::lock_guard lock(c.mutex);
        if (c.count != Core::Count::one) return false;
    }
    return c.fluid->fluid_synth_write_float(c.synth, frames, left, 0, 1, right, 0, 1) == FLUID_OK;
}

std::optional<StreamState> FluidSynthMidi::outputState() const {
    const std::lock_guard lock(core_->outputMutex);
    if (!core_->output) return std::nullopt;
    return core_->output->state();
}

} // namespace lirabel::platform
