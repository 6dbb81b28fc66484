// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Form.h"

#include <QColor>
#include <QPalette>

namespace lirabel::window {

// The window's two system colours in palette roles. The "window background" is the colour of
// text-entry backgrounds (white-ish on most desktops): QPalette::Base. The "button face" is the
// colour of dialogs and of this window's own background: QPalette::Button. On the default Fusion
// palette the two differ (white against light grey), so an available label button stands out
// and an unavailable one blends into the window.
QColor windowBackground(const QPalette& palette);
QColor buttonFace(const QPalette& palette);

// The frame background of a label button in the given look. pressed and white are fixed colours,
// whatever the desktop's palette.
QColor lookColour(Look look, const QPalette& palette);

// The lamps: border, idle fill and lit fill.
struct LampColours {
    QColor border;
    QColor idle;
    QColor lit;
};
LampColours lampColours(Lamp lamp);

} // namespace lirabel::window
