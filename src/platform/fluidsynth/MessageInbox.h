// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace lirabel::platform {

// Where MIDI messages wait for a synthesizer that is still loading: kept in the order sent until
// open(), then delivered one by one; after close() every message is dropped. Safe from any thread;
// the deliveries themselves are serialised, so the order sent is the order delivered.
class MessageInbox {
public:
    using Deliver = std::function<void(std::uint32_t message)>;

    void send(std::uint32_t message);
    // Delivers what waits, in order, then every later message as it is sent.
    void open(Deliver deliver);
    void close();

private:
    std::mutex mutex_;
    std::vector<std::uint32_t> waiting_;
    Deliver deliver_;
    bool closed_ = false;
};

} // namespace lirabel::platform
