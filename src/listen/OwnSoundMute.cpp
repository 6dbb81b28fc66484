// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/OwnSoundMute.h"

namespace lirabel::listen {

bool ownSoundMutes(double atMs, std::span<const OwnNote> notes, MuteTimes times) {
    for (const OwnNote& n : notes) {
        if (atMs < n.onMs) continue;
        // A note without an off time mutes every moment from its on; with the default times, an
        // off at 1000 mutes through 1750 inclusive.
        if (!n.offMs || atMs <= *n.offMs + times.releaseTailMs + times.marginMs) return true;
    }
    return false;
}

} // namespace lirabel::listen
