// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the microphone needs of the thread that owns the model: a way back onto it from the
// capture's thread, and timers on it. The window gives its toolkit's event loop; the tests a loop
// in virtual time.

#include <functional>
#include <memory>

namespace lirabel {

// Fires once, its interval after the latest start(), on the event thread; stop() and destroying it
// cancel a firing still to come.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

class EventThread {
public:
    virtual ~EventThread() = default;

    // Runs `call` on the event thread later, as an event of its own, after every call posted before
    // it from the same thread. Safe from any thread. What is still waiting when the poster goes
    // away is never run.
    virtual void post(std::function<void()> call) = 0;

    // A timer that never fires early (precise), or one that may fire a little off either way.
    enum class Precision { coarse, precise };
    virtual std::unique_ptr<OneShotTimer> oneShot(int intervalMs, Precision precision,
                                                  std::function<void()> fired) = 0;
};

} // namespace lirabel
