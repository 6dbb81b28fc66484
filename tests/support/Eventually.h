// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Polls a condition of another thread (a sound server's answer, an output's state) until it holds
// or the limit has passed: such answers come when they come.

#include <chrono>
#include <functional>
#include <thread>

namespace lirabel::test {

inline bool eventually(const std::function<bool()>& cond,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return cond();
}

} // namespace lirabel::test
