// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace lirabel::platform {

// What the stream rules ask of a connection to a sound server (or a device): every call returns at
// once, and the outcome of connect() comes back later as connected() or lost() on the control.
class ServerLink {
public:
    virtual ~ServerLink() = default;
    virtual void connect() = 0;
    // Drops the connection or the attempt; no answer comes back for it.
    virtual void disconnect() = 0;
    // A corked stream asks for no data, so neither side does any audio work; uncorking starts
    // from an empty buffer, so the first note is not queued behind old silence.
    virtual void cork(bool corked) = 0;
    // A note-on came while the stream runs: what the server holds queued is replaced from the
    // point it is playing, so the note starts within the current period instead of behind the
    // queue. A link that cannot do that leaves the queue as it is.
    virtual void startNoteNow() {}
};

enum class StreamState {
    connecting,   // the first attempt, before the output has ever opened
    running,      // the server asks for audio and gets it
    corked,       // silent for a while: nothing is asked or rendered until a note-on
    reconnecting, // the server went away after the output had opened: trying again now and then
    noServer,     // the first attempt failed: this output is not there for the run
    closed,
};

// The rules of one audio stream, free of threads and clocks: the caller passes the time (steady
// milliseconds) with every event and serialises the calls. Idle rule: corked once no voice has
// sounded for `idleMs` in what the server took, uncorked by the next note-on. A server may be slow
// to ask after an uncork (a sink that was asleep finishes its long block first), so the idle time
// counts only from the first block it takes. A server lost after the output opened is tried
// again every `retryMs`; an attempt that gets no answer within `connectTimeoutMs` (a hung server)
// is dropped and counts as a failure. After close() no event reaches the link any more.
class StreamControl {
public:
    using Ms = std::int64_t;
    struct Timing {
        Ms idleMs = 1500;
        Ms retryMs = 1000;
        Ms connectTimeoutMs = 3000;
    };

    StreamControl(ServerLink& link, Timing timing);

    void start(Ms now);
    void connected(Ms now);
    void lost(Ms now);
    // After each block the server took: whether any voice was sounding in it.
    void rendered(Ms now, bool sounding);
    void noteOn(Ms now);
    // The deadline the caller armed has come (or any moment after it).
    void timer(Ms now);
    void close();

    StreamState state() const { return state_; }
    // True once the output has opened at least once.
    bool everOpened() const { return everOpened_; }
    // When timer() must be called next; none while only events can change anything.
    std::optional<Ms> nextDeadline() const;

private:
    void attempt(Ms now);
    void run();
    void failed(Ms now);
    bool idle(Ms now) const { return now - lastSound_ >= timing_.idleMs; }

    ServerLink& link_;
    Timing timing_;
    StreamState state_ = StreamState::connecting;
    bool started_ = false;
    bool everOpened_ = false;
    bool attempting_ = false; // a connect() is in flight
    bool taken_ = false;      // the server has taken a block since the stream last started
    Ms lastSound_;
    Ms deadline_ = 0; // connect timeout while connecting, next attempt while reconnecting
};

} // namespace lirabel::platform
