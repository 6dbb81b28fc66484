// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/Catalogue.h"

#include <QPainterPath>
#include <QRectF>

namespace lirabel::pictures {

// The rectangle a pixel box covers: columns left..right and rows top..bottom, both ends included.
QRectF boxRect(const PixelBox& box);

// The path moved and scaled (separately in x and y) so that its bounding box is exactly `target`.
// An empty path stays empty.
QPainterPath fitPath(const QPainterPath& path, const QRectF& target);

// The path scaled to the height of `target` and by `widen` times that in x, then narrowed to the
// width of `target` if wider, and centred in it horizontally. An empty path stays empty.
QPainterPath fitPathToHeight(const QPainterPath& path, const QRectF& target, double widen = 1.0);

// The closed subpaths of a path, each as its own path, in drawing order.
QList<QPainterPath> subpaths(const QPainterPath& path);

} // namespace lirabel::pictures
