// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/AlsaOutput.h"

#include <alsa/asoundlib.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lirabel::platform {
namespace {

constexpr unsigned sampleRate = 48000;
constexpr unsigned bufferMicroseconds = 16000;

void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

// The device is touched only by the output's thread; the rules are shared with noteOn() and
// state() under the mutex.
struct AlsaOutput::Impl final : ServerLink {
    Impl(const Options& o, Renderer r, OpenReport rep)
        : options(o), render(std::move(r)), report(std::move(rep)), control(*this, o.timing) {}

    void connect() override;
    void disconnect() override;
    void cork(bool corked) override;
    void run();
    bool writeBlock(std::unique_lock<std::mutex>& lock);

    Options options;
    Renderer render;
    OpenReport report;
    StreamControl control;
    snd_pcm_t* pcm = nullptr;
    std::vector<float> block;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool notePending = false;
    std::thread thread;
};

void AlsaOutput::Impl::connect() {
    // Opened without blocking, so a device held by another program fails at once instead of
    // waiting for it; the writes then block, one block at a time.
    if (snd_pcm_open(&pcm, options.device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm = nullptr;
        control.lost(steadyMs());
        return;
    }
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT, SND_PCM_ACCESS_RW_INTERLEAVED, 2, sampleRate, 1,
                           bufferMicroseconds) < 0 ||
        snd_pcm_nonblock(pcm, 0) < 0) {
        control.lost(steadyMs());
        return;
    }
    // Stopped until the first note, like a corked stream.
    snd_pcm_drop(pcm);
    control.connected(steadyMs());
}

void AlsaOutput::Impl::disconnect() {
    if (pcm) snd_pcm_close(pcm);
    pcm = nullptr;
}

void AlsaOutput::Impl::cork(bool corked) {
    if (!pcm) return;
    if (corked) {
        snd_pcm_drop(pcm);
    } else {
        snd_pcm_prepare(pcm);
    }
}

bool AlsaOutput::Impl::writeBlock(std::unique_lock<std::mutex>& lock) {
    const int frames = options.frames;
    lock.unlock();
    const bool sounding = render(block.data(), frames);
    const float* at = block.data();
    snd_pcm_sframes_t left = frames;
    int error = 0;
    while (left > 0) {
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm, at, static_cast<snd_pcm_uframes_t>(left));
        if (n < 0) {
            // An underrun after a stall is recovered; anything else (a device unplugged) is a loss.
            if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) {
                error = static_cast<int>(n);
                break;
            }
            continue;
        }
        at += n * 2;
        left -= n;
    }
    lock.lock();
    if (error < 0) {
        control.lost(steadyMs());
    } else {
        control.rendered(steadyMs(), sounding);
    }
    return true;
}

void AlsaOutput::Impl::run() {
    std::unique_lock lock(mutex);
    control.start(steadyMs());
    report(control.everOpened() ? OpenOutcome::opened : OpenOutcome::refused);
    while (!stopping && control.state() != StreamState::noServer) {
        if (notePending) {
            notePending = false;
            control.noteOn(steadyMs());
        }
        if (control.state() == StreamState::running) {
            writeBlock(lock);
            continue;
        }
        if (const auto deadline = control.nextDeadline()) {
            const auto wait = std::chrono::milliseconds(*deadline - steadyMs());
            wake.wait_for(lock, wait, [this] { return stopping || notePending; });
        } else {
            wake.wait(lock, [this] { return stopping || notePending; });
        }
        control.timer(steadyMs());
    }
    // A device refused at the start was never opened: the thread simply ends.
    if (control.state() != StreamState::noServer) control.close();
}

std::unique_ptr<AlsaOutput> AlsaOutput::start(const Options& options, Renderer render, OpenReport report) {
    snd_lib_error_set_handler(&dropAlsaError); // the program writes no log
    auto impl = std::make_unique<Impl>(options, std::move(render), std::move(report));
    impl->block.assign(static_cast<std::size_t>(options.frames) * 2, 0.0f);
    Impl* i = impl.get();
    impl->thread = std::thread([i] { i->run(); });
    return std::unique_ptr<AlsaOutput>(new AlsaOutput(std::move(impl)));
}

AlsaOutput::AlsaOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AlsaOutput::~AlsaOutput() {
    {
        const std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    // A block in progress ends within its own length.
    impl_->thread.join();
}

void AlsaOutput::noteOn() {
    {
        const std::lock_guard lock(impl_->mutex);
        impl_->notePending = true;
    }
    impl_->wake.notify_all();
}

StreamState AlsaOutput::state() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->control.state();
}

} // namespace lirabel::platform
