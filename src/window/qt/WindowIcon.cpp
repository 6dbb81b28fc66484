// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/WindowIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace lirabel::window {
namespace {

// A slanted note head, nine by seven grid cells, its top-left cell at (15, 23): on the middle line.
constexpr const char* noteHead[] = {
    "....####.", "..#######", ".########", "#########", "########.", "#######..", ".####....",
};
constexpr int noteHeadLeft = 15;
constexpr int noteHeadTop = 23;

// The head's cells as one outline, so that a scaled or vector drawing has no seams between them.
QPainterPath noteHeadPath() {
    QPainterPath cells;
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 9;) {
            if (noteHead[row][col] != '#') {
                ++col;
                continue;
            }
            const int start = col;
            while (col < 9 && noteHead[row][col] == '#') ++col;
            cells.addRect(noteHeadLeft + start, noteHeadTop + row, col - start, 1);
        }
    }
    return cells.simplified();
}

} // namespace

void paintWindowIcon(QPainter& p) {
    const QColor ink(0, 0, 128);
    p.setPen(Qt::NoPen);

    // A sheet of music paper with a grey edge and five staff lines, six cells apart.
    p.fillRect(QRect(2, 5, 44, 40), QColor(96, 96, 96));
    p.fillRect(QRect(3, 6, 42, 38), QColor(255, 250, 235));
    for (int y = 14; y <= 38; y += 6) p.fillRect(QRect(5, y, 38, 1), QColor(0, 0, 0));

    // A quarter note: the stem rises from the right side of its head.
    p.fillRect(QRect(22, 8, 2, 17), ink);
    p.fillPath(noteHeadPath(), ink);

    // The green lamp of a right answer, with a darker rim. The radii give the 48 x 48 picture
    // its round twelve-cell lamp when drawn without anti-aliasing.
    const QPointF lampCentre(39, 8);
    p.setBrush(QColor(0, 128, 0));
    p.drawEllipse(lampCentre, 6.25, 6.25);
    p.setBrush(QColor(0, 255, 0));
    p.drawEllipse(lampCentre, 5.5, 5.5);
}

QImage drawWindowIcon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, size != windowIconGrid);
    p.scale(qreal(size) / windowIconGrid, qreal(size) / windowIconGrid);
    paintWindowIcon(p);
    return icon;
}

} // namespace lirabel::window
