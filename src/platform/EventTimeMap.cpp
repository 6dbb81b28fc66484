// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EventTimeMap.h"

#include <chrono>

namespace lirabel::platform {

// Reads the steady clock in whole milliseconds and shifts event stamps onto it by an offset
// remembered between calls.
std::int64_t monotonicNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t EventTimeMap::toMonotonic(std::int64_t stampMs, std::int64_t deliveredMs) {
    const std::int64_t offset = deliveredMs - stampMs;
    // With 4000 kept, stamp 2000 delivered at 6030 offers 4030, so 4000 stays and the result is
    // 6000, 30 ms before delivery.
    if (!offset_ || offset < *offset_ || offset - *offset_ > restartAfterMs) offset_ = offset;
    return stampMs + *offset_;
}

} // namespace lirabel::platform
