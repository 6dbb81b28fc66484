// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/FrameBox.h"

#include "window/qt/WindowFonts.h"

#include <algorithm>

#include <QPainter>

namespace lirabel::window {

FrameBox::FrameBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void FrameBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics metrics(font());
    // The edge runs through the middle of the caption's line, and stays where the layout's face
    // puts it (a line of 13 pixels) with a face of taller lines standing in, so that the frame
    // keeps its place whatever the face.
    constexpr int layoutLine = 13;
    const int edge = std::min(metrics.height(), layoutLine) / 2;

    // Etched: a shadow line with a light line one pixel inside and below it.
    const QRect outer = rect().adjusted(0, edge, -2, -2);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(outer);
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(outer.translated(1, 1));

    // The caption, on the window's background, breaking the top edge; above the frame's first row
    // (16 pixels down) and left of its right side, at a smaller size where a face standing in for
    // the layout's would run past them.
    const QRect room(8, 0, width() - 10, 16);
    const QFont font = captionFontWithin(this->font(), title(), Qt::AlignLeft | Qt::AlignTop,
                                         room.adjusted(2, 0, 0, 0), room);
    p.setFont(font);
    const QFontMetrics fitted(font);
    const QRect caption(8, 0, fitted.horizontalAdvance(title()) + 4, fitted.height());
    p.fillRect(caption, palette().color(backgroundRole()));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

} // namespace lirabel::window
