// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading pictures at ratio 1: "ink" is a pixel noticeably darker than white (grey below 200).
// "Note ink" is ink that the empty staff 101 does not have, i.e. what a note adds to the staff.

#include "pictures/Pictures.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

namespace lirabel::pictures::test {

inline constexpr int inkThreshold = 200;

inline bool ink(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < inkThreshold;
}

inline bool noteInk(const QImage& image, int x, int y) {
    return ink(image, x, y) && !ink(picture(101), x, y);
}

// Columns left..right and rows top..bottom, both ends included.
inline QRect box(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

template <typename Probe>
bool anyIn(const QImage& image, const QRect& area, Probe probe) {
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (probe(image, x, y)) return true;
    return false;
}

// The smallest box holding every pixel of `area` the probe accepts; nullopt when there is none.
template <typename Probe>
std::optional<QRect> boundsIn(const QImage& image, const QRect& area, Probe probe) {
    std::optional<QRect> bounds;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (probe(image, x, y)) bounds = bounds ? bounds->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
    return bounds;
}

inline bool anyInk(const QImage& image, const QRect& area) {
    return anyIn(image, area, ink);
}
inline bool anyNoteInk(const QImage& image, const QRect& area) {
    return anyIn(image, area, noteInk);
}

// The rows of one column that hold ink, top to bottom.
inline std::vector<int> inkRows(const QImage& image, int x) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (ink(image, x, y)) rows.push_back(y);
    return rows;
}

// Rows centre-1 to centre+1 of each 3-pixel line centred on the given rows.
inline std::vector<int> lineRows(std::initializer_list<int> centres) {
    std::vector<int> rows;
    for (int c : centres)
        for (int r = c - 1; r <= c + 1; ++r) rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace lirabel::pictures::test
