// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/FittedTextLabel.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace lirabel::window {
namespace {

// The stretch of a line from the pen's start that its ink and its advance cover: a glyph's outline
// may reach a fraction of a pixel past its advance, or before the pen.
struct Span {
    qreal left;
    qreal right;
    qreal width() const { return right - left; }
};

Span spanOf(const QFont& font, const QString& text) {
    const QFontMetricsF m(font);
    const QRectF ink = m.tightBoundingRect(text);
    return {std::min<qreal>(0, ink.left()), std::max(m.horizontalAdvance(text), ink.right())};
}

// Where the pen starts so that the span sits in `width` as the alignment asks.
qreal penX(const Span& span, int width, Qt::Alignment align) {
    if (align & Qt::AlignRight) return width - span.right;
    if (align & Qt::AlignHCenter) return (width - span.width()) / 2 - span.left;
    return -span.left;
}

constexpr int narrowestStretch = 50; // half width: thinner strokes than that blur into each other
constexpr int smallestPixels = 6;

} // namespace

QFont fittedFont(const QFont& font, const QString& text, int width) {
    if (QFontMetricsF(font).horizontalAdvance(text) <= width) return font;
    QFont narrow = font;
    for (int stretch = QFont::Unstretched - 1; stretch >= narrowestStretch; --stretch) {
        narrow.setStretch(stretch);
        if (spanOf(narrow, text).width() <= width) return narrow;
    }
    // Still too wide at half width: smaller as well, in whole pixels so the strokes stay on them.
    const int pixels = QFontInfo(font).pixelSize();
    for (int size = pixels - 1; size >= smallestPixels; --size) {
        narrow.setPixelSize(size);
        if (spanOf(narrow, text).width() <= width) return narrow;
    }
    return narrow;
}

FittedTextLabel::FittedTextLabel(QWidget* parent) : QLabel(parent) {}

void FittedTextLabel::paintEvent(QPaintEvent* event) {
    const QRect room = contentsRect();
    const QString shown = text();
    if (shown != fittedText_ || font() != fittedFrom_ || room.width() != fittedWidth_) {
        fitted_ = fittedFont(font(), shown, room.width());
        fittedText_ = shown;
        fittedFrom_ = font();
        fittedWidth_ = room.width();
    }
    if (fitted_ == font()) {
        QLabel::paintEvent(event);
        return;
    }
    // The baseline the label's own font would have: a narrowed count stands on the same line as
    // the short counts before it.
    const QFontMetricsF own(font());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    qreal top = room.top();
    if (align & Qt::AlignBottom) top = room.bottom() + 1 - own.height();
    if (align & Qt::AlignVCenter) top = room.top() + (room.height() - own.height()) / 2;

    QPainter painter(this);
    painter.setFont(fitted_);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(
        QPointF(room.left() + penX(spanOf(fitted_, shown), room.width(), align), top + own.ascent()), shown);
}

} // namespace lirabel::window
