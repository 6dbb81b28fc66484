// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/BorderedImage.h"

#include <QPainter>

namespace lirabel::window {

BorderedImage::BorderedImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void BorderedImage::setOverlay(Overlay overlay) {
    overlay_ = std::move(overlay);
    update();
}

void BorderedImage::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter p(this);
    if (overlay_) {
        p.save();
        overlay_(p);
        p.restore();
    }
    // The colour a plain box frame is drawn in; four filled strips stay sharp at any ratio,
    // where a stroked rectangle would straddle pixel edges.
    const QColor ink = palette().color(foregroundRole());
    const int w = width();
    const int h = height();
    p.fillRect(0, 0, w, 1, ink);
    p.fillRect(0, h - 1, w, 1, ink);
    p.fillRect(0, 1, 1, h - 2, ink);
    p.fillRect(w - 1, 1, 1, h - 2, ink);
}

} // namespace lirabel::window
