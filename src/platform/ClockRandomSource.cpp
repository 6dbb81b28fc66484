// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ClockRandomSource.h"

#include <chrono>

namespace lirabel::platform {

void ClockRandomSource::seedFromClock() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    ++seeds_;
    std::seed_seq seq{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32),
                      static_cast<std::uint32_t>(seeds_)};
    engine_.seed(seq);
}

double ClockRandomSource::next() {
    // 53 random bits scaled by 2^-53: always below 1, unlike generate_canonical on some libraries.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

} // namespace lirabel::platform
