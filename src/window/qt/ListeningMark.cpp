// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/ListeningMark.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lirabel::window {

// Draws a level bar from two values, the fill and the muted flag. The setters store a value and
// schedule a repaint only when it matters, and painting reads both back.
ListeningMark::ListeningMark(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ListeningMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ListeningMark::setFill(double fill) {
    fill = std::clamp(fill, 0.0, 1.0);
    // A change below half a device pixel of the bar's height could not be seen.
    if (std::abs(fill - fill_) * height() * devicePixelRatioF() < 0.5) return;
    // Skipped changes leave fill_ alone, so small steps add up: at height 20 and ratio 1, 0.50 to
    // 0.52 is 0.4 pixel and skipped, but 0.53 then makes 0.6 and repaints.
    fill_ = fill;
    update();
}

void ListeningMark::setMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    update();
}

void ListeningMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the one-pixel pen stays within the widget.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF inside = outline.adjusted(1.5, 1.5, -1.5, -1.5);
    QRectF level = inside;
    // At height 20 the inside runs from 2 to 18, so a fill of 0.25 puts the top at 14.
    level.setTop(inside.bottom() - inside.height() * fill_);
    const QPalette::ColorGroup group = muted_ ? QPalette::Disabled : QPalette::Active;
    p.fillRect(level, palette().color(group, muted_ ? QPalette::WindowText : QPalette::Highlight));
    p.setPen(QPen(palette().color(group, QPalette::WindowText), 1.0));
    p.drawRoundedRect(outline, 2.0, 2.0);
}

} // namespace lirabel::window
