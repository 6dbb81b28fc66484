// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace lirabel::platform {

// Milliseconds of the monotonic clock (CLOCK_MONOTONIC through std::chrono::steady_clock).
std::int64_t monotonicNowMs();

// Maps an input event's own timestamp (the display server's clock in milliseconds, as X11 and
// Wayland stamp keys) onto the monotonic clock. The two clocks tick alike but start apart; an
// event reaches us some time after its stamp, never before, so the delivery with the least
// delay shows the clocks' difference best: the map keeps the smallest (delivery - stamp) seen.
// A stamp that the map would put far in the past (the server's 32-bit clock wrapped, or a new
// server) starts the map afresh from that event.
class EventTimeMap {
public:
    // The event stamped `stampMs`, delivered at `deliveredMs` on the monotonic clock: when it
    // happened on the monotonic clock. Never later than its delivery.
    std::int64_t toMonotonic(std::int64_t stampMs, std::int64_t deliveredMs);

    // Longer than any delivery delay the map trusts: a stamp mapped further back starts afresh.
    static constexpr std::int64_t restartAfterMs = 5000;

private:
    std::optional<std::int64_t> offset_; // smallest delivery - stamp seen
};

} // namespace lirabel::platform
