// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// The drawing behind picture(): renders one catalogue picture afresh each call, with no cache.
// For picture() itself, benchmarks and tools; the program takes pictures through Pictures.h.

namespace lirabel::pictures {

// Device pixel ratios are kept within these bounds (a ratio outside them, or not a number, is taken
// as the nearest bound, or 1), so that no ratio can ask for an image too large to allocate.
inline constexpr qreal minDevicePixelRatio = 0.25;
inline constexpr qreal maxDevicePixelRatio = 8.0;
qreal clampedDevicePixelRatio(qreal ratio);

// The picture of a catalogue id at the (clamped) ratio: an opaque RGB32 image of pictureSize(id)
// times the ratio, rounded up, with its devicePixelRatio set; a null image for an unknown id or
// when no QGuiApplication exists (fonts need one). About 20 us a picture at ratio 1 and 40 us at
// ratio 2 (bench/pictures); the clef and accidental outlines are built on first use and kept.
QImage drawPicture(int id, qreal devicePixelRatio);

} // namespace lirabel::pictures
