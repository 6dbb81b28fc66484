// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

class QPainter;

namespace lirabel::window {

// The side of the icon's own grid: the drawing is made for 48 x 48 pixels.
inline constexpr int windowIconGrid = 48;

// The program's icon, a staff with one note and a lit lamp, painted in the coordinates of a
// 48 x 48 grid, every shape a filled area, so that one drawing serves every size: scale the
// painter for a larger picture, or paint it into an SVG generator whose view box is the grid.
void paintWindowIcon(QPainter& painter);

// The icon as a picture of side `size`. At 48 it is drawn without anti-aliasing, a crisp
// picture of a handful of flat colours; larger sizes are the same drawing scaled, anti-aliased.
// Needs no QGuiApplication.
QImage drawWindowIcon(int size = windowIconGrid);

} // namespace lirabel::window
