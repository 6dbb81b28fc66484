// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace lirabel::platform {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The main window's place on the desktop, in one coordinate space for saving and restoring.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;
    // Shows the window where the desktop puts new windows, raised, neither moved nor resized.
    virtual void show() = 0;
    // Moves the window's top-left corner to topLeft without resizing it, raises and shows it.
    virtual void moveAndShow(Point topLeft) = 0;
    // Top-left corner of the normal (restored) rectangle, also while minimised; nothing where
    // the platform does not tell windows where they are (Wayland).
    virtual std::optional<Point> normalTopLeft() const = 0;
};

} // namespace lirabel::platform
