// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EventPlatform.h"

#include <functional>
#include <memory>

namespace lirabel::platform {

// The real event seam. keyIsDown asks the X server for the live keyboard and pointer state where
// the display is X11, and otherwise answers from the state the window reports through trackKey /
// trackLeftButton (auto-repeat ignored). waitMs blocks the event thread; pumpEvents runs every
// pending window event, nested handlers included; waitForInput runs the window's events as they
// come and returns once a key or mouse event has reached the window (endPollPass) or the time is up.
//
// One reply of the server answers the polls of one pass: it is taken at the first poll after a
// wait, a pump or an event reaching the window, and never lives past any of them, so a command
// that an event starts sees the keys as they are at that moment.
class QtEventPlatform final : public EventPlatform {
public:
    QtEventPlatform();
    ~QtEventPlatform() override;
    QtEventPlatform(const QtEventPlatform&) = delete;
    QtEventPlatform& operator=(const QtEventPlatform&) = delete;

    bool keyIsDown(int code) override;
    void waitMs(int ms) override;
    int waitForInput(int ms) override;
    void pumpEvents() override;

    // A key or mouse event has reached the window: the poll pass it interrupts is over, and a wait
    // for input ends once the event has been handled. The window calls this before it hands the
    // event to any command.
    void endPollPass();

    // Key and button state seen in the window's own events, for displays with no live query.
    void trackKey(int code, bool down);
    void trackLeftButton(bool down);
    // The window lost the keyboard: releases it will not hear about must not leave keys held.
    void forgetTrackedState();

    // Runs at the start of every pump, before the pending events (the window draws its model).
    void setBeforePump(std::function<void()> hook);

    // Whether live X11 queries are in use.
    bool liveQueries() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lirabel::platform
