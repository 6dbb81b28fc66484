// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/WindowIcon.h"

#include <QPainter>

namespace lirabel::window {
namespace {

// A slanted note head, nine by seven pixels.
constexpr const char* noteHead[] = {
    "....####.", "..#######", ".########", "#########", "########.", "#######..", ".####....",
};

} // namespace

QImage drawWindowIcon() {
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const QColor ink(0, 0, 128);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing, false);

        // A sheet of music paper with five staff lines, six pixels apart.
        p.setPen(QColor(96, 96, 96));
        p.setBrush(QColor(255, 250, 235));
        p.drawRect(2, 5, 43, 39);
        p.setPen(QColor(0, 0, 0));
        for (int y = 14; y <= 38; y += 6) p.drawLine(5, y, 42, y);

        // The stem of a quarter note, rising from the right side of its head.
        p.fillRect(QRect(22, 8, 2, 17), ink);

        // The green lamp of a right answer.
        p.setPen(QColor(0, 128, 0));
        p.setBrush(QColor(0, 255, 0));
        p.drawEllipse(QRect(33, 2, 11, 11));
    }
    // The head sits on the middle line.
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 9; ++col)
            if (noteHead[row][col] == '#') icon.setPixelColor(15 + col, 23 + row, ink);
    return icon;
}

} // namespace lirabel::window
