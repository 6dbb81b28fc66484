// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace lirabel::window {

// Where a window frame should go so that the user can still reach it. A frame that shows a piece
// of at least 32 x 32 pixels (or all of itself, when smaller) on one of the screens' available
// areas stays where it is: a window the user pushed half off the edge is left there. Otherwise it
// moves the shortest way into the screen nearest to it (a settings file written on a desktop with
// a second monitor that is gone now). No screens: the frame stays.
QPoint keepReachable(const QRect& frame, const QList<QRect>& screens);

} // namespace lirabel::window
