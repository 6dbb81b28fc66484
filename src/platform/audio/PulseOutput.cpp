// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/PulseOutput.h"

#include "platform/audio/PulseApi.h"

#include <sys/time.h>

#include <algorithm>
#include <cstring>

namespace lirabel::platform {
namespace {

constexpr int sampleRate = 48000;
constexpr int channels = 2;
constexpr std::size_t frameBytes = channels * sizeof(float);
// The names the desktop's volume mixer shows; the role lets a policy treat it as music, not as a
// notification sound to be ducked or a call.
constexpr const char* displayName = "リラベル";
constexpr const char* iconName = "lirabel";
constexpr const char* mediaRole = "music";

pa_proplist* properties(const PulseApi& pa) {
    pa_proplist* p = pa.pa_proplist_new();
    pa.pa_proplist_sets(p, PA_PROP_APPLICATION_NAME, displayName);
    pa.pa_proplist_sets(p, PA_PROP_APPLICATION_ID, LIRABEL_DESKTOP_ID);
    pa.pa_proplist_sets(p, PA_PROP_APPLICATION_ICON_NAME, iconName);
    pa.pa_proplist_sets(p, PA_PROP_MEDIA_NAME, displayName);
    pa.pa_proplist_sets(p, PA_PROP_MEDIA_ICON_NAME, iconName);
    pa.pa_proplist_sets(p, PA_PROP_MEDIA_ROLE, mediaRole);
    return p;
}

} // namespace

// Everything below runs on the main-loop thread or with the main-loop lock held.
struct PulseOutput::Impl final : ServerLink {
    Impl(const PulseApi& api, const Options& o, Renderer r, OpenReport rep)
        : pa(api), options(o), render(std::move(r)), report(std::move(rep)), control(*this, o.timing) {}

    void connect() override;
    void disconnect() override;
    void cork(bool corked) override;
    void startNoteNow() override;

    // Makes the stream anew, parked or playing, and lets the old one go.
    void openStream(bool parked);
    void dropStream(pa_stream*& s);
    void onContextState();
    void onStreamState(pa_stream* s);
    void onWrite(pa_stream* s, std::size_t bytes);
    // Writes `bytes` (rendered, or silence); true when a voice sounded in what was written.
    bool fill(std::size_t bytes, bool rendering);
    pa_buffer_attr bufferAttr(bool parked) const;
    void afterEvent();
    void armTimer();

    const PulseApi& pa;
    Options options;
    Renderer render;
    OpenReport report;
    StreamControl control;
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    pa_time_event* timerEvent = nullptr;
    pa_defer_event* noteEvent = nullptr; // a note-on handed over from another thread
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    bool parked = true;        // the stream is the corked one with a long buffer
    bool streamOpened = false; // a stream of this connection has been ready
    bool reported = false;
    bool timedOut = false;
};

void PulseOutput::Impl::connect() {
    streamOpened = false;
    pa_proplist* props = properties(pa);
    context = pa.pa_context_new_with_proplist(api, displayName, props);
    pa.pa_proplist_free(props);
    if (!context) {
        control.lost(steadyMs());
        return;
    }
    pa.pa_context_set_state_callback(
        context, [](pa_context*, void* self) { static_cast<Impl*>(self)->onContextState(); }, this);
    // No autospawn: a missing server is reported, never started behind the user's back.
    const char* server = options.server.empty() ? nullptr : options.server.c_str();
    if (pa.pa_context_connect(context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) control.lost(steadyMs());
}

void PulseOutput::Impl::disconnect() {
    dropStream(stream);
    if (context) {
        pa.pa_context_set_state_callback(context, nullptr, nullptr);
        pa.pa_context_disconnect(context);
        pa.pa_context_unref(context);
        context = nullptr;
    }
}

void PulseOutput::Impl::dropStream(pa_stream*& s) {
    if (!s) return;
    pa.pa_stream_set_state_callback(s, nullptr, nullptr);
    pa.pa_stream_set_write_callback(s, nullptr, nullptr);
    pa.pa_stream_disconnect(s);
    pa.pa_stream_unref(s);
    s = nullptr;
}

void PulseOutput::Impl::cork(bool corked) {
    // A corked stream's latency still sets the pace of the server's output (a sink serving a 5 ms
    // stream wakes every few milliseconds, corked or not), and its buffer cannot be shortened again
    // without the server waiting for the long one to be refilled. So silence is a stream of its own:
    // corked, with a long buffer, the one the mixer shows while idle; a note-on replaces it with a
    // playing stream of short buffers, whose first request carries the note.
    if (!context || !streamOpened || corked == parked) return;
    openStream(corked);
}

void PulseOutput::Impl::startNoteNow() {
    // The playing stream keeps blocks queued that were rendered before the note-on reached the
    // synthesizer: a note started behind them would sound that much late. Two blocks rendered now
    // are written where the server is reading, in place of the queue (the server asks for the rest
    // at once); the ringing note's tail skips those few milliseconds, under the new note's attack.
    if (parked || !stream || !streamOpened) return;
    void* data = nullptr;
    std::size_t n = 2 * static_cast<std::size_t>(options.frames) * frameBytes;
    if (pa.pa_stream_begin_write(stream, &data, &n) < 0 || !data) return;
    n -= n % frameBytes;
    if (n == 0) {
        pa.pa_stream_cancel_write(stream);
        return;
    }
    render(static_cast<float*>(data), static_cast<int>(n / frameBytes));
    pa.pa_stream_write(stream, data, n, nullptr, 0, PA_SEEK_RELATIVE_ON_READ);
}

pa_buffer_attr PulseOutput::Impl::bufferAttr(bool parked) const {
    // Playing: eight blocks, the server asks for one at a time. A note-on does not wait behind them
    // (startNoteNow writes it where the server reads), so they cost no latency, and they carry the
    // stream over 40 ms of a thread kept from running on a loaded machine. Parked: a fifth of a
    // second, so that a server left with the parked stream alone wakes about ten times a second (a
    // desktop server suspends such an idle device altogether), and a note after a silence is not
    // kept waiting for a long block of the server's to end.
    const auto block = static_cast<std::uint32_t>(options.frames * frameBytes);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = parked ? static_cast<std::uint32_t>(sampleRate / 5 * frameBytes) : 8 * block;
    attr.prebuf = 0; // plays from the first block written: no wait for a full buffer after an uncork
    attr.minreq = block;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    return attr;
}

void PulseOutput::Impl::onContextState() {
    switch (pa.pa_context_get_state(context)) {
    case PA_CONTEXT_READY: openStream(true); break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: control.lost(steadyMs()); break;
    default: break;
    }
    afterEvent();
}

void PulseOutput::Impl::openStream(bool park) {
    pa_stream* old = stream;
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, sampleRate, channels};
    pa_proplist* props = properties(pa);
    stream = pa.pa_stream_new_with_proplist(context, displayName, &format, nullptr, props);
    pa.pa_proplist_free(props);
    parked = park;
    dropStream(old);
    if (!stream) {
        control.lost(steadyMs());
        return;
    }
    pa.pa_stream_set_state_callback(
        stream, [](pa_stream* st, void* self) { static_cast<Impl*>(self)->onStreamState(st); }, this);
    pa.pa_stream_set_write_callback(
        stream,
        [](pa_stream* st, std::size_t bytes, void* self) { static_cast<Impl*>(self)->onWrite(st, bytes); },
        this);
    const pa_buffer_attr attr = bufferAttr(park);
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_NOT_MONOTONIC);
    if (park) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_START_CORKED);
    if (pa.pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        control.lost(steadyMs());
}

void PulseOutput::Impl::onStreamState(pa_stream* s) {
    if (s != stream) return;
    switch (pa.pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        if (!streamOpened) {
            streamOpened = true;
            control.connected(steadyMs());
        }
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: control.lost(steadyMs()); break;
    default: break;
    }
    afterEvent();
}

void PulseOutput::Impl::onWrite(pa_stream* s, std::size_t bytes) {
    if (s != stream) return;
    if (parked) {
        // The long buffer of silence, asked for once; the synthesizer is not woken for it.
        fill(bytes, false);
        return;
    }
    control.rendered(steadyMs(), fill(bytes, true));
    afterEvent();
}

bool PulseOutput::Impl::fill(std::size_t bytes, bool rendering) {
    bool sounding = false;
    while (bytes >= frameBytes && stream) {
        void* data = nullptr;
        std::size_t n = bytes;
        if (pa.pa_stream_begin_write(stream, &data, &n) < 0 || !data) break;
        n -= n % frameBytes;
        if (n == 0) {
            pa.pa_stream_cancel_write(stream);
            break;
        }
        if (rendering) {
            sounding = render(static_cast<float*>(data), static_cast<int>(n / frameBytes)) || sounding;
        } else {
            std::memset(data, 0, n);
        }
        pa.pa_stream_write(stream, data, n, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= std::min(n, bytes);
    }
    return sounding;
}

void PulseOutput::Impl::afterEvent() {
    if (!reported) {
        const StreamState s = control.state();
        if (control.everOpened() || s == StreamState::noServer) {
            reported = true;
            report(control.everOpened() ? OpenOutcome::opened
                   : timedOut           ? OpenOutcome::noAnswer
                                        : OpenOutcome::refused);
        }
    }
    armTimer();
}

void PulseOutput::Impl::armTimer() {
    const auto deadline = control.nextDeadline();
    if (!deadline) {
        api->time_restart(timerEvent, nullptr);
        return;
    }
    const StreamControl::Ms wait = std::max<StreamControl::Ms>(0, *deadline - steadyMs());
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const long long usec = static_cast<long long>(tv.tv_usec) + wait * 1000;
    tv.tv_sec += static_cast<time_t>(usec / 1'000'000);
    tv.tv_usec = static_cast<suseconds_t>(usec % 1'000'000);
    api->time_restart(timerEvent, &tv);
}

std::unique_ptr<PulseOutput> PulseOutput::start(const Options& options, Renderer render, OpenReport report) {
    const PulseApi* pa = pulseApi();
    if (!pa) return nullptr;
    auto impl = std::make_unique<Impl>(*pa, options, std::move(render), std::move(report));
    impl->loop = pa->pa_threaded_mainloop_new();
    if (!impl->loop) return nullptr;
    impl->api = pa->pa_threaded_mainloop_get_api(impl->loop);
    impl->timerEvent = impl->api->time_new(
        impl->api, nullptr,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            auto* i = static_cast<Impl*>(self);
            const StreamState before = i->control.state();
            i->control.timer(steadyMs());
            if (before == StreamState::connecting && i->control.state() == StreamState::noServer)
                i->timedOut = true;
            i->afterEvent();
        },
        impl.get());
    impl->noteEvent = impl->api->defer_new(
        impl->api,
        [](pa_mainloop_api* api, pa_defer_event* e, void* self) {
            api->defer_enable(e, 0);
            auto* i = static_cast<Impl*>(self);
            i->control.noteOn(steadyMs());
            i->afterEvent();
        },
        impl.get());
    impl->api->defer_enable(impl->noteEvent, 0);
    pa->pa_threaded_mainloop_set_name(impl->loop, "lirabel-pulse");
    pa->pa_threaded_mainloop_lock(impl->loop);
    const bool running = pa->pa_threaded_mainloop_start(impl->loop) >= 0;
    if (running) {
        impl->control.start(steadyMs());
        impl->afterEvent();
    }
    pa->pa_threaded_mainloop_unlock(impl->loop);
    if (!running) {
        impl->api->time_free(impl->timerEvent);
        impl->api->defer_free(impl->noteEvent);
        pa->pa_threaded_mainloop_free(impl->loop);
        return nullptr;
    }
    return std::unique_ptr<PulseOutput>(new PulseOutput(std::move(impl)));
}

PulseOutput::PulseOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PulseOutput::~PulseOutput() {
    const PulseApi& pa = impl_->pa;
    pa.pa_threaded_mainloop_lock(impl_->loop);
    impl_->control.close();
    impl_->api->time_free(impl_->timerEvent);
    impl_->api->defer_free(impl_->noteEvent);
    pa.pa_threaded_mainloop_unlock(impl_->loop);
    // The loop thread never waits for the server, only in poll(), so this returns at once.
    pa.pa_threaded_mainloop_stop(impl_->loop);
    pa.pa_threaded_mainloop_free(impl_->loop);
}

void PulseOutput::noteOn() {
    const PulseApi& pa = impl_->pa;
    // Handed to the loop's own thread: what it sends to the server then goes out in the same
    // wake-up, where a request made from this thread would wait for the loop's next one.
    pa.pa_threaded_mainloop_lock(impl_->loop);
    impl_->api->defer_enable(impl_->noteEvent, 1);
    pa.pa_threaded_mainloop_unlock(impl_->loop);
}

StreamState PulseOutput::state() const {
    const PulseApi& pa = impl_->pa;
    pa.pa_threaded_mainloop_lock(impl_->loop);
    const StreamState s = impl_->control.state();
    pa.pa_threaded_mainloop_unlock(impl_->loop);
    return s;
}

} // namespace lirabel::platform
