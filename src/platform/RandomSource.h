// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lirabel::platform {

// Pseudo-random numbers for the shuffle. The shuffle reseeds before every use.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seedFromClock() = 0;
    // A number r with 0 <= r < 1.
    virtual double next() = 0;
};

} // namespace lirabel::platform
