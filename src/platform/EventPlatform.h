// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "names/KeyCodes.h"

namespace lirabel::platform {

// The three operations every command loop rests on. The real one polls the live keyboard and
// runs the window's pending events; the test one runs on a virtual clock with scripted input.
class EventPlatform {
public:
    virtual ~EventPlatform() = default;
    // Live state of a key (or, for key::leftMouse, the left button) at this instant, whatever
    // key events are still queued.
    virtual bool keyIsDown(int code) = 0;
    // Blocks the event thread.
    virtual void waitMs(int ms) = 0;
    // Waits up to ms, running the window's events as they come, and returns as soon as a key or
    // mouse event has been handled, with the milliseconds the wait still had left when it came;
    // 0 once the time is up with none. Nothing else ends the wait early.
    virtual int waitForInput(int ms) = 0;
    // Runs every pending window event; handlers it calls run to their end inside this call.
    virtual void pumpEvents() = 0;
};

} // namespace lirabel::platform
