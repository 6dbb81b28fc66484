// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/InputLevel.h"

#include <algorithm>
#include <cmath>

namespace lirabel::listen {

double levelDbfs(std::span<const float> samples) {
    if (samples.empty()) return silenceDb;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    // Ten times the log of the mean square equals twenty times the log of the RMS, so no root is
    // needed: constant samples of 0.1 give 0.01, or -20 dB.
    const double meanSquare = sum / static_cast<double>(samples.size());
    if (!(meanSquare > 1e-12)) return silenceDb; // also catches NaN from a broken source
    return std::max(silenceDb, 10.0 * std::log10(meanSquare));
}

double listeningMark(double levelDb) {
    constexpr double emptyDb = -60.0;
    // Written negated so that NaN also gives 0. A level of -30 dB gives 30 / 60 = 0.5.
    if (!(levelDb > emptyDb)) return 0.0;
    return std::clamp((levelDb - emptyDb) / -emptyDb, 0.0, 1.0);
}

} // namespace lirabel::listen
