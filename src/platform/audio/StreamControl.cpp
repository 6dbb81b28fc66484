// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/StreamControl.h"

#include <limits>

namespace lirabel::platform {

StreamControl::StreamControl(ServerLink& link, Timing timing)
    : link_(link), timing_(timing), lastSound_(std::numeric_limits<Ms>::min() / 2) {}

void StreamControl::start(Ms now) {
    if (started_ || state_ == StreamState::closed) return;
    started_ = true;
    attempt(now);
}

void StreamControl::attempt(Ms now) {
    // The state is set before the link is called: a link that fails at once calls lost() from
    // inside connect().
    state_ = everOpened_ ? StreamState::reconnecting : StreamState::connecting;
    deadline_ = now + timing_.connectTimeoutMs;
    attempting_ = true;
    link_.connect();
}

void StreamControl::connected(Ms now) {
    if (!attempting_ || state_ == StreamState::closed) return;
    attempting_ = false;
    everOpened_ = true;
    // A note played while the server was away may still be ringing: it is heard from here on.
    if (idle(now)) {
        state_ = StreamState::corked;
        link_.cork(true);
    } else {
        run();
    }
}

void StreamControl::run() {
    state_ = StreamState::running;
    taken_ = false;
    link_.cork(false);
}

void StreamControl::lost(Ms now) {
    if (state_ == StreamState::closed || state_ == StreamState::noServer) return;
    if (!attempting_ && state_ == StreamState::reconnecting) return; // already waiting to retry
    failed(now);
}

void StreamControl::failed(Ms now) {
    link_.disconnect();
    attempting_ = false;
    if (!everOpened_) {
        state_ = StreamState::noServer;
        return;
    }
    state_ = StreamState::reconnecting;
    deadline_ = now + timing_.retryMs;
}

void StreamControl::rendered(Ms now, bool sounding) {
    if (state_ != StreamState::running) return;
    if (sounding || !taken_) lastSound_ = now;
    taken_ = true;
    if (idle(now)) {
        state_ = StreamState::corked;
        link_.cork(true);
    }
}

void StreamControl::noteOn(Ms now) {
    if (state_ == StreamState::closed) return;
    lastSound_ = now;
    if (state_ == StreamState::corked) {
        run();
    } else if (state_ == StreamState::running && taken_) {
        link_.startNoteNow();
    }
}

void StreamControl::timer(Ms now) {
    switch (state_) {
    case StreamState::connecting:
    case StreamState::reconnecting:
        if (now < deadline_) return;
        if (attempting_) {
            failed(now); // no answer: a hung server is as good as none
        } else {
            attempt(now);
        }
        break;
    case StreamState::running:
        if (taken_) rendered(now, false);
        break;
    default: break;
    }
}

void StreamControl::close() {
    if (state_ == StreamState::closed) return;
    const bool linked =
        started_ && state_ != StreamState::noServer && !(state_ == StreamState::reconnecting && !attempting_);
    state_ = StreamState::closed;
    attempting_ = false;
    if (linked) link_.disconnect();
}

std::optional<StreamControl::Ms> StreamControl::nextDeadline() const {
    switch (state_) {
    case StreamState::connecting:
    case StreamState::reconnecting: return deadline_;
    case StreamState::running:
        if (!taken_) return std::nullopt; // the server's first request comes first
        return lastSound_ + timing_.idleMs;
    default: return std::nullopt;
    }
}

} // namespace lirabel::platform
