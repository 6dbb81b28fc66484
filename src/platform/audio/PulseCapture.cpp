// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/PulseCapture.h"

#include "platform/audio/AudioOutput.h"
#include "platform/audio/PulseApi.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace lirabel::platform {
namespace {

// Connects to the sound server and passes the default source's samples to the caller. The
// constructor only sets the connection going; callbacks on the loop's thread carry it on: a ready
// context asks for the server's details, a named source leads to a record stream, and each read
// drains the waiting fragments. Status changes go through one setter, which also reports them. The
// destructor takes everything down under the loop's lock and only then stops the loop.
constexpr const char* displayName = "リラベル";
// About one detector hop per block: a note is judged as soon as its frames are in.
constexpr std::uint32_t fragmentBytes = 256 * sizeof(float);

} // namespace

// Everything below runs on the loop's thread or with its lock held.
struct PulseCapture::Impl {
    Impl(const PulseApi* api, Samples s, Report r) : pa(api), samples(std::move(s)), report(std::move(r)) {}

    // The exchange returns the old status, so a repeated one is not reported twice: starting to
    // ready reports, ready to ready does not.
    void set(CaptureStatus s) {
        if (status.exchange(s) != s && report) report(s);
    }
    void onContextState();
    void onServerInfo(const pa_server_info* info);
    void onStreamState();
    void onRead();
    void drop();

    const PulseApi* pa;
    Samples samples;
    Report report;
    // Atomic because status() reads it from other threads without taking the loop's lock.
    std::atomic<CaptureStatus> status{CaptureStatus::starting};
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    bool record = true;
};

void PulseCapture::Impl::onContextState() {
    switch (pa->pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        // Only a server with a source can be listened to; asking first keeps a sourceless server
        // from handing us a stream that never delivers.
        pa_operation* op = pa->pa_context_get_server_info(
            context,
            [](pa_context*, const pa_server_info* info, void* self) {
                static_cast<Impl*>(self)->onServerInfo(info);
            },
            this);
        if (op)
            pa->pa_operation_unref(op);
        else
            set(CaptureStatus::lost);
        break;
    }
    // A failure while still starting means the server was never reached; after any other status it
    // counts as a connection lost.
    case PA_CONTEXT_FAILED:
        set(status.load() == CaptureStatus::starting ? CaptureStatus::noServer : CaptureStatus::lost);
        break;
    case PA_CONTEXT_TERMINATED: set(CaptureStatus::lost); break;
    default: break;
    }
}

// Ends in noSource, in ready without a stream, or in a new stream whose ready state arrives later
// through onStreamState(). A null info means the query itself failed.
void PulseCapture::Impl::onServerInfo(const pa_server_info* info) {
    if (!info || !info->default_source_name || !*info->default_source_name) {
        set(CaptureStatus::noSource);
        return;
    }
    // The connection stays open after this answer, so a server that goes away later is still
    // reported as lost.
    if (!record) {
        set(CaptureStatus::ready);
        return;
    }
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, sampleRate, 1};
    pa_proplist* props = pa->pa_proplist_new();
    pa->pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, displayName);
    pa->pa_proplist_sets(props, PA_PROP_APPLICATION_ID, LIRABEL_DESKTOP_ID);
    pa->pa_proplist_sets(props, PA_PROP_MEDIA_NAME, displayName);
    pa->pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "production");
    stream = pa->pa_stream_new_with_proplist(context, displayName, &format, nullptr, props);
    // The stream keeps its own copy of the properties, so the list is freed before the check, on
    // success and failure alike.
    pa->pa_proplist_free(props);
    if (!stream) {
        set(CaptureStatus::lost);
        return;
    }
    // Both callbacks are set before connecting, so no state change or first fragment is missed.
    pa->pa_stream_set_state_callback(
        stream, [](pa_stream*, void* self) { static_cast<Impl*>(self)->onStreamState(); }, this);
    pa->pa_stream_set_read_callback(
        stream, [](pa_stream*, std::size_t, void* self) { static_cast<Impl*>(self)->onRead(); }, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // All ones leaves the choice to the server; these three matter only for playback.
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    // 256 mono floats are 1024 bytes, about 5.3 ms at 48 kHz.
    attr.fragsize = fragmentBytes;
    if (pa->pa_stream_connect_record(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY) < 0)
        set(CaptureStatus::lost);
}

void PulseCapture::Impl::onStreamState() {
    if (!stream) return;
    switch (pa->pa_stream_get_state(stream)) {
    case PA_STREAM_READY: set(CaptureStatus::ready); break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: set(CaptureStatus::lost); break;
    default: break;
    }
}

void PulseCapture::Impl::onRead() {
    while (stream) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        // Zero bytes means the queue is empty, so there is nothing to drop.
        if (pa->pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
        // A hole (data null) carries no samples; it is dropped like a fragment.
        if (data && samples) {
            const auto* first = static_cast<const float*>(data);
            samples(std::span<const float>(first, bytes / sizeof(float)), static_cast<double>(steadyMs()));
        }
        // Peek keeps returning the same fragment until it is dropped; without this the loop would
        // not end.
        pa->pa_stream_drop(stream);
    }
}

// Call with the loop's lock held. Callbacks are cleared first, so disconnecting does not report a
// loss, and the stream goes before the context it belongs to. Nulled pointers make a second call
// harmless.
void PulseCapture::Impl::drop() {
    if (stream) {
        pa->pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa->pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa->pa_stream_disconnect(stream);
        pa->pa_stream_unref(stream);
        stream = nullptr;
    }
    if (context) {
        pa->pa_context_set_state_callback(context, nullptr, nullptr);
        pa->pa_context_disconnect(context);
        pa->pa_context_unref(context);
        context = nullptr;
    }
}

PulseCapture::PulseCapture(Samples samples, Report report, bool record, std::string server)
    : impl_(std::make_unique<Impl>(pulseApi(), std::move(samples), std::move(report))) {
    Impl& m = *impl_;
    m.record = record;
    // The loop stays null here, which the destructor takes as nothing to undo.
    if (!m.pa || !(m.loop = m.pa->pa_threaded_mainloop_new())) {
        m.set(CaptureStatus::noServer);
        return;
    }
    m.pa->pa_threaded_mainloop_set_name(m.loop, "lirabel-mic");
    // Held across the start, so the new thread runs no callback before the setup is finished.
    m.pa->pa_threaded_mainloop_lock(m.loop);
    pa_proplist* props = m.pa->pa_proplist_new();
    m.pa->pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, displayName);
    m.context =
        m.pa->pa_context_new_with_proplist(m.pa->pa_threaded_mainloop_get_api(m.loop), displayName, props);
    m.pa->pa_proplist_free(props);
    bool started = false;
    if (m.context) {
        m.pa->pa_context_set_state_callback(
            m.context, [](pa_context*, void* self) { static_cast<Impl*>(self)->onContextState(); }, &m);
        // No autospawn: a missing server is reported, never started behind the user's back.
        started = m.pa->pa_context_connect(m.context, server.empty() ? nullptr : server.c_str(),
                                           PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
                  m.pa->pa_threaded_mainloop_start(m.loop) >= 0;
    }
    if (!started) m.drop();
    m.pa->pa_threaded_mainloop_unlock(m.loop);
    if (!started) m.set(CaptureStatus::noServer);
}

PulseCapture::~PulseCapture() {
    Impl& m = *impl_;
    if (!m.loop) return;
    m.pa->pa_threaded_mainloop_lock(m.loop);
    // Cleared under the lock, so no report reaches the caller once teardown has begun.
    m.report = nullptr;
    m.drop();
    // Released before stopping, because the stop joins the loop's thread, which may need this lock
    // to finish.
    m.pa->pa_threaded_mainloop_unlock(m.loop);
    m.pa->pa_threaded_mainloop_stop(m.loop);
    m.pa->pa_threaded_mainloop_free(m.loop);
}

CaptureStatus PulseCapture::status() const {
    return impl_->status.load();
}

} // namespace lirabel::platform
