// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/PulseCapture.h"

#include "platform/audio/AudioOutput.h"
#include "platform/audio/PulseApi.h"

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace lirabel::platform {
namespace {

constexpr const char* displayName = "リラベル";
// Blocks of 20 ms: the server and this thread wake 50 times a second, as for any recorder asking
// for that latency, and a note's onset waits at most one block more to be judged.
constexpr std::uint32_t fragmentBytes = Microphone::sampleRate / 50 * sizeof(float);

timeval wallClockIn(int ms) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const long long usec = static_cast<long long>(tv.tv_usec) + static_cast<long long>(ms) * 1000;
    tv.tv_sec += static_cast<time_t>(usec / 1'000'000);
    tv.tv_usec = static_cast<suseconds_t>(usec % 1'000'000);
    return tv;
}

} // namespace

// Everything below runs on the loop's thread or with its lock held.
struct PulseCapture::Impl {
    Impl(const PulseApi* api, Samples s, Report r, Options o)
        : pa(api), samples(std::move(s)), report(std::move(r)), options(std::move(o)) {}

    void set(MicrophoneStatus s) {
        if (status.exchange(s) != s && report) report(s);
    }
    // Gives up on the connection and says why; nothing is called back after it.
    void fail(MicrophoneStatus s) {
        drop();
        set(s);
    }
    void onContextState();
    void onServerInfo(const pa_server_info* info);
    void onSource(const pa_source_info* info);
    void startRecording();
    void onStreamState();
    void onRead();
    void onTimer();
    void armTimer(int ms) {
        const timeval tv = wallClockIn(ms);
        api->time_restart(timer, &tv);
    }
    void drop();

    const PulseApi* pa;
    Samples samples;
    Report report;
    Options options;
    std::atomic<MicrophoneStatus> status{MicrophoneStatus::starting};
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    pa_time_event* timer = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    double lastBlockMs = 0.0; // steady clock
    std::string defaultSource;
    bool defaultIsMonitor = false;
    bool microphoneSeen = false; // a source that is no monitor of an output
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
            fail(MicrophoneStatus::lost);
        break;
    }
    case PA_CONTEXT_FAILED:
        fail(status.load() == MicrophoneStatus::starting ? MicrophoneStatus::noServer
                                                         : MicrophoneStatus::lost);
        break;
    case PA_CONTEXT_TERMINATED: fail(MicrophoneStatus::lost); break;
    default: break;
    }
}

void PulseCapture::Impl::onServerInfo(const pa_server_info* info) {
    if (!context) return;
    if (!info || !info->default_source_name || !*info->default_source_name) {
        fail(MicrophoneStatus::noSource);
        return;
    }
    const char* named = std::getenv("PULSE_SOURCE");
    if (!options.source.empty() || (named && *named)) {
        startRecording(); // the user's own choice, whatever it is
        return;
    }
    // With no microphone, a server falls back on the monitor of its output: listening to it would
    // judge whatever the desktop plays. A monitor made the default beside a microphone was chosen.
    defaultSource = info->default_source_name;
    pa_operation* op = pa->pa_context_get_source_info_list(
        context,
        [](pa_context*, const pa_source_info* source, int eol, void* self) {
            static_cast<Impl*>(self)->onSource(eol ? nullptr : source);
        },
        this);
    if (op)
        pa->pa_operation_unref(op);
    else
        fail(MicrophoneStatus::lost);
}

void PulseCapture::Impl::onSource(const pa_source_info* info) {
    if (!context) return;
    if (info) {
        const bool monitor = info->monitor_of_sink != PA_INVALID_INDEX;
        if (info->name && defaultSource == info->name) defaultIsMonitor = monitor;
        microphoneSeen = microphoneSeen || !monitor;
        return;
    }
    if (defaultIsMonitor && !microphoneSeen)
        fail(MicrophoneStatus::noSource);
    else
        startRecording();
}

void PulseCapture::Impl::startRecording() {
    if (!options.record) {
        // The probe's answer: the connection has no more to do.
        fail(MicrophoneStatus::ready);
        return;
    }
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, sampleRate, 1};
    pa_proplist* props = pa->pa_proplist_new();
    pa->pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, displayName);
    pa->pa_proplist_sets(props, PA_PROP_APPLICATION_ID, LIRABEL_DESKTOP_ID);
    pa->pa_proplist_sets(props, PA_PROP_MEDIA_NAME, displayName);
    pa->pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "production");
    stream = pa->pa_stream_new_with_proplist(context, displayName, &format, nullptr, props);
    pa->pa_proplist_free(props);
    if (!stream) {
        fail(MicrophoneStatus::lost);
        return;
    }
    pa->pa_stream_set_state_callback(
        stream, [](pa_stream*, void* self) { static_cast<Impl*>(self)->onStreamState(); }, this);
    pa->pa_stream_set_read_callback(
        stream, [](pa_stream*, std::size_t, void* self) { static_cast<Impl*>(self)->onRead(); }, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = fragmentBytes;
    const char* device = options.source.empty() ? nullptr : options.source.c_str();
    if (pa->pa_stream_connect_record(stream, device, &attr, PA_STREAM_ADJUST_LATENCY) < 0)
        fail(MicrophoneStatus::lost);
}

void PulseCapture::Impl::onStreamState() {
    if (!stream) return;
    switch (pa->pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        // From now on the timer watches the blocks: a server that stops sending them has hung.
        lastBlockMs = static_cast<double>(steadyMs());
        armTimer(options.answerMs);
        set(MicrophoneStatus::ready);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: fail(MicrophoneStatus::lost); break;
    default: break;
    }
}

void PulseCapture::Impl::onRead() {
    while (stream) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa->pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
        lastBlockMs = static_cast<double>(steadyMs());
        // A hole (data null) carries no samples; it is dropped like a fragment.
        if (data && samples) {
            const auto* first = static_cast<const float*>(data);
            samples(std::span<const float>(first, bytes / sizeof(float)), static_cast<double>(steadyMs()));
        }
        pa->pa_stream_drop(stream);
    }
}

void PulseCapture::Impl::onTimer() {
    if (!context) return;
    if (status.load() == MicrophoneStatus::starting) {
        // Connected (the socket took us) but never answered: a hung or stopped server.
        fail(MicrophoneStatus::noAnswer);
        return;
    }
    // Counted from the last block, not from when the timer was last set: a server that stops just
    // after a check is reported as soon as one that stops just before it.
    const double silentMs = static_cast<double>(steadyMs()) - lastBlockMs;
    if (silentMs >= options.answerMs - 1.0) {
        fail(MicrophoneStatus::lost);
        return;
    }
    armTimer(std::max(1, static_cast<int>(std::ceil(options.answerMs - silentMs))));
}

void PulseCapture::Impl::drop() {
    if (timer) api->time_restart(timer, nullptr);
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

PulseCapture::PulseCapture(Samples samples, Report report, Options options)
    : impl_(std::make_unique<Impl>(pulseApi(), std::move(samples), std::move(report), std::move(options))) {
    Impl& m = *impl_;
    if (!m.pa || !(m.loop = m.pa->pa_threaded_mainloop_new())) {
        m.set(MicrophoneStatus::noServer);
        return;
    }
    m.api = m.pa->pa_threaded_mainloop_get_api(m.loop);
    m.pa->pa_threaded_mainloop_set_name(m.loop, "lirabel-mic");
    m.pa->pa_threaded_mainloop_lock(m.loop);
    m.timer = m.api->time_new(
        m.api, nullptr,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            static_cast<Impl*>(self)->onTimer();
        },
        &m);
    pa_proplist* props = m.pa->pa_proplist_new();
    m.pa->pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, displayName);
    m.context = m.pa->pa_context_new_with_proplist(m.api, displayName, props);
    m.pa->pa_proplist_free(props);
    bool started = false;
    if (m.context && m.timer) {
        m.pa->pa_context_set_state_callback(
            m.context, [](pa_context*, void* self) { static_cast<Impl*>(self)->onContextState(); }, &m);
        // No autospawn: a missing server is reported, never started behind the user's back.
        const char* server = m.options.server.empty() ? nullptr : m.options.server.c_str();
        started = m.pa->pa_context_connect(m.context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
        if (started) m.armTimer(m.options.answerMs);
        started = started && m.pa->pa_threaded_mainloop_start(m.loop) >= 0;
    }
    if (!started) m.drop();
    m.pa->pa_threaded_mainloop_unlock(m.loop);
    if (!started) m.set(MicrophoneStatus::noServer);
}

PulseCapture::~PulseCapture() {
    Impl& m = *impl_;
    if (!m.loop) return;
    m.pa->pa_threaded_mainloop_lock(m.loop);
    m.report = nullptr;
    m.drop();
    if (m.timer) m.api->time_free(m.timer);
    m.pa->pa_threaded_mainloop_unlock(m.loop);
    // The loop's thread never waits for the server, only in poll(), so this returns at once.
    m.pa->pa_threaded_mainloop_stop(m.loop);
    m.pa->pa_threaded_mainloop_free(m.loop);
}

MicrophoneStatus PulseCapture::status() const {
    return impl_->status.load();
}

} // namespace lirabel::platform
