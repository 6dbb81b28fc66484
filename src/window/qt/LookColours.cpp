// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/LookColours.h"

namespace lirabel::window {

// Maps looks and lamps to colours: two looks follow the desktop palette, read from its Active
// group so they stay the same when the window loses focus, and the rest are fixed.
QColor windowBackground(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Base);
}

QColor buttonFace(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Button);
}

QColor lookColour(Look look, const QPalette& palette) {
    switch (look) {
    case Look::available: return windowBackground(palette);
    case Look::unavailable: return buttonFace(palette);
    case Look::pressed: return QColor(252, 63, 4);
    case Look::white: return QColor(255, 255, 255);
    }
    // Reached only by a value outside the four looks above.
    return buttonFace(palette);
}

LampColours lampColours(Lamp lamp) {
    // In the order border, idle, lit; any lamp but green gets the red set.
    if (lamp == Lamp::green) return {QColor(0, 128, 0), QColor(192, 255, 192), QColor(0, 255, 0)};
    return {QColor(128, 0, 0), QColor(255, 192, 192), QColor(255, 0, 0)};
}

} // namespace lirabel::window
