// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/BorderedImage.h"

#include <QPainter>

namespace lirabel::window {

BorderedImage::BorderedImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void BorderedImage::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter p(this);
    // The colour a plain box frame is drawn in; four filled strips stay sharp at any ratio,
    // where a stroked rectangle would straddle pixel edges.
    const QColor ink = palette().color(foregroundRole());
    const int w = width();
    const int h = height();
    p.fillRect(0, 0, w, 1, ink);
    p.fillRect(0, h - 1, w, 1, ink);
    p.fillRect(0, 1, 1, h - 2, ink);
    p.fillRect(w - 1, 1, 1, h - 2, ink);
    if (painted) painted();
}

} // namespace lirabel::window
