// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The live keyboard and pointer state of an X server. Kept apart from every Qt header: Xlib's and
// xcb's names (None, KeyPress, Bool, ...) clash with Qt's.

#include "platform/qt/KeyboardMap.h"

#include <chrono>
#include <cstdint>

struct xcb_connection_t;

namespace lirabel::platform::x11 {

class X11KeyState {
public:
    // The connection stays owned by the caller (the toolkit) and must outlive this object.
    explicit X11KeyState(xcb_connection_t* connection);

    // Whether the key of a virtual-key code (or, for key::leftMouse, the left button) is down
    // now. The first poll after forget() costs one round trip to the server, keymap and pointer
    // asked together; the polls after it answer from that reply, since they belong to the same
    // pass of polls of a command loop.
    bool keyIsDown(int code);

    // The next poll asks the server again: called whenever the event thread waits or pumps and
    // whenever an event reaches the window, so no reply outlives its pass of polls.
    void forget() { fresh_ = false; }

private:
    void refresh();

    // Keyboard layouts change rarely; the mapping is taken again when older than this, so a
    // switch of layout is seen within a second without watching for mapping events.
    static constexpr std::chrono::seconds mappingLifetime{1};

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    KeyboardMap map_;
    bool haveMap_ = false;
    std::chrono::steady_clock::time_point mapTakenAt_{};
    bool fresh_ = false;
    KeyboardMap::Keycodes down_;
    bool leftButton_ = false;
};

} // namespace lirabel::platform::x11
