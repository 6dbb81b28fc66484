// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lirabel::platform {

// Virtual-key codes the drill speaks (Windows numbering, which the key table is written in).
namespace key {
inline constexpr int leftMouse = 1;
inline constexpr int esc = 27;
inline constexpr int space = 32;
inline constexpr int left = 37;
inline constexpr int up = 38;
inline constexpr int right = 39;
inline constexpr int down = 40;
inline constexpr int digit0 = 48;  // 48..51 the digit row 0..3
inline constexpr int letterA = 65; // 65..90 the letters, always as capitals
inline constexpr int letterH = 72;
inline constexpr int numpad0 = 96; // 96..99 the numeric pad 0..3
} // namespace key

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
    // Runs every pending window event; handlers it calls run to their end inside this call.
    virtual void pumpEvents() = 0;
};

} // namespace lirabel::platform
