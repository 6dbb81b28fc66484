// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace lirabel::test {

struct SoakResult {
    std::int64_t virtualMs = 0;
    int deepestNesting = 0;
    long pressesDelivered = 0; // fresh key-downs that name a command, and left presses on the labels
    long pressesHandled = 0;   // those that reached their command's gate
    long events = 0;
    long restChecks = 0;
    long counterChecks = 0;
    std::string failure; // empty when every invariant held
};

// One seeded storm of presses, releases, repeats, mouse presses, clicks and Esc over about
// `minutes` of virtual time on a drill whose staff and options the seed also chooses. Input comes
// in bursts of up to `longestBurstSeconds` with the keys let go between them.
SoakResult runSoak(std::uint32_t seed, int minutes, int longestBurstSeconds = 20);

} // namespace lirabel::test
