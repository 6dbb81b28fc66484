// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RandomSource.h"

#include <cstdint>
#include <random>

namespace lirabel::platform {

// Mersenne Twister reseeded from the high-resolution clock, mixed with a running count so that
// two seeds taken within one clock tick still differ.
class ClockRandomSource final : public RandomSource {
public:
    void seedFromClock() override;
    double next() override;

private:
    std::mt19937_64 engine_;
    std::uint64_t seeds_ = 0;
};

} // namespace lirabel::platform
