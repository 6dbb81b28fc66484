// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/MainsHum.h"

#include <cmath>

namespace lirabel::listen {

bool isMainsHum(double hz) {
    constexpr double windowHz = 0.5 + 0.1; // the grid's drift, and the detector's error about it
    return std::abs(hz - 50.0) <= windowHz || std::abs(hz - 60.0) <= windowHz;
}

} // namespace lirabel::listen
