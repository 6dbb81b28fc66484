// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fluidsynth/MessageInbox.h"

namespace lirabel::platform {

void MessageInbox::send(std::uint32_t message) {
    const std::lock_guard lock(mutex_);
    if (closed_) return;
    if (deliver_) {
        // Called with the mutex held, so the callback must not use this inbox itself.
        deliver_(message);
    } else {
        waiting_.push_back(message);
    }
}

void MessageInbox::open(Deliver deliver) {
    const std::lock_guard lock(mutex_);
    if (closed_ || deliver_) return;
    deliver_ = std::move(deliver);
    // Still locked, so a concurrent send cannot overtake the backlog.
    for (std::uint32_t message : waiting_) deliver_(message);
    waiting_.clear();
    waiting_.shrink_to_fit();
}

void MessageInbox::close() {
    // Taking the lock waits out a running delivery; none starts after this returns.
    const std::lock_guard lock(mutex_);
    closed_ = true;
    deliver_ = nullptr;
    waiting_.clear();
}

} // namespace lirabel::platform
