// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/WindowFonts.h"

#include "window/qt/InstalledFace.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace lirabel::window {
namespace {

constexpr char16_t flatSign = u'\u266D';
constexpr char captionRoomProperty[] = "lirabelCaptionRoom";

// Whether the window's proportional face is not the layout's own (IPA Gothic is not installed).
bool& standInFaces() {
    static bool standIn = false;
    return standIn;
}

// The width of `text` drawn as the style below draws it: each flat sign from DejaVu Sans.
qreal captionWidth(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    if (!text.contains(flatSign)) return metrics.horizontalAdvance(text);
    QFont sign(flatSignFamily());
    sign.setPointSizeF(font.pointSizeF());
    const QFontMetricsF signMetrics(sign);
    const QStringList pieces = text.split(flatSign);
    qreal width = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        width += metrics.horizontalAdvance(pieces[i]) + (i > 0 ? signMetrics.horizontalAdvance(flatSign) : 0);
    return width;
}

// Where the pixels of `text` fall when it is drawn in `rect` with `flags`: across, from the start
// of the line to the end of its last glyph; down, the glyphs' own top and bottom.
QRectF captionInk(const QFont& font, const QString& text, int flags, const QRect& rect) {
    const QFontMetricsF metrics(font);
    const qreal width = captionWidth(font, text);
    const auto vertical = Qt::Alignment(flags) & Qt::AlignVertical_Mask;
    const auto horizontal = Qt::Alignment(flags) & Qt::AlignHorizontal_Mask;
    const QRectF line = QStyle::alignedRect(Qt::LeftToRight, vertical | horizontal,
                                            QSizeF(width, metrics.height()).toSize(), rect);
    const qreal baseline = (vertical & Qt::AlignVCenter)
                               ? rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent()
                               : line.top() + metrics.ascent();
    const QRectF glyphs = metrics.tightBoundingRect(text);
    const qreal right = text.contains(flatSign) ? width : glyphs.right();
    return QRectF(QPointF(line.left() + glyphs.left(), baseline + glyphs.top()),
                  QPointF(line.left() + right, baseline + glyphs.bottom()));
}

// The room a control's caption may take: the control, within the room the control names (a
// button's caption and key hint: inside the button's frame); the text's own rectangle elsewhere.
QRectF captionRoom(const QPainter& painter, const QRect& rect) {
    QRectF room(rect);
    QPaintDevice* device = painter.device();
    if (device && device->devType() == QInternal::Widget) {
        const auto* control = static_cast<const QWidget*>(device);
        room = QRectF(control->rect());
        const QRect named = control->property(captionRoomProperty).toRect();
        if (named.isValid()) room &= QRectF(named);
    }
    return room;
}

// The largest size, at most the font's own, at which the caption's pixels stay in `room`. A face
// that stands in for the layout's own may be wider or taller (Noto's kana are full width, its lines
// tall); only the size gives way, never the control's place. A caption that fits keeps its font.
QFont fittedFont(const QFont& font, const QString& text, int flags, const QRect& rect, const QRectF& room) {
    // Half a pixel of grace all round, as glyph boxes are whole pixels: the layout's own faces keep
    // every pixel they were placed for, except where a caption really runs out (the version text,
    // whose sign loses its first column at 9 points). A face standing in also keeps its glyphs off
    // the last pixels on each side the text runs towards, where a glyph that ends reads as cut;
    // the side it is aligned to it may touch, as the layout's faces do.
    QRectF inside = room.adjusted(-0.5, -0.5, 0.5, 0.5);
    if (standInFaces()) {
        const auto align = Qt::Alignment(flags);
        if (!(align & Qt::AlignLeft) && (align & (Qt::AlignRight | Qt::AlignHCenter)))
            inside.setLeft(room.left() + 1);
        if (!(align & Qt::AlignRight)) inside.setRight(room.right() - 1);
        if (!(align & Qt::AlignTop) && (align & (Qt::AlignBottom | Qt::AlignVCenter)))
            inside.setTop(room.top() + 1);
        if (!(align & Qt::AlignBottom)) inside.setBottom(room.bottom() - 1);
    }
    if (text.isEmpty() || font.pointSizeF() <= 0 || inside.contains(captionInk(font, text, flags, rect)))
        return font;
    QFont smaller = font;
    const qreal smallest = font.pointSizeF() * 0.6;
    for (qreal size = font.pointSizeF() - 0.25; size >= smallest; size -= 0.25) {
        smaller.setPointSizeF(size);
        if (inside.contains(captionInk(smaller, text, flags, rect))) return smaller;
    }
    return smaller;
}

// The application's style with two changes to an item text: one that holds a flat sign is drawn
// piece by piece on the baseline the whole text would have had, the signs from DejaVu Sans; one
// that would run out of its room is drawn at the size at which it fits.
class FlatSignStyle final : public QProxyStyle {
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        const QFont own = painter->font();
        const QFont fitted = fittedFont(own, text, flags, rect, captionRoom(*painter, rect));
        if (fitted == own) {
            drawFitting(painter, rect, flags, pal, enabled, text, textRole);
            return;
        }
        painter->save();
        painter->setFont(fitted);
        drawFitting(painter, rect, flags, pal, enabled, text, textRole);
        painter->restore();
    }

private:
    void drawFitting(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                     const QString& text, QPalette::ColorRole textRole) const {
        if (!text.contains(flatSign)) {
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
            return;
        }
        const QFont own = painter->font();
        QFont sign(flatSignFamily());
        sign.setPointSizeF(own.pointSizeF());
        const QFontMetricsF ownMetrics(own), signMetrics(sign);
        const QStringList pieces = text.split(flatSign);
        const qreal width = captionWidth(own, text);
        const auto vertical = Qt::Alignment(flags) & Qt::AlignVertical_Mask;
        const auto horizontal = Qt::Alignment(flags) & Qt::AlignHorizontal_Mask;
        const QRectF line = QStyle::alignedRect(Qt::LeftToRight, vertical | horizontal,
                                                QSizeF(width, ownMetrics.height()).toSize(), rect);
        painter->save();
        if (textRole != QPalette::NoRole) painter->setPen(QPen(pal.brush(textRole), painter->pen().widthF()));
        QPointF at(line.left(), rect.top() + (rect.height() - ownMetrics.height()) / 2 + ownMetrics.ascent());
        if (!(vertical & Qt::AlignVCenter)) at.setY(line.top() + ownMetrics.ascent());
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                painter->setFont(sign);
                painter->drawText(at, QString(flatSign));
                at.rx() += signMetrics.horizontalAdvance(flatSign);
                painter->setFont(own);
            }
            painter->drawText(at, pieces[i]);
            at.rx() += ownMetrics.horizontalAdvance(pieces[i]);
        }
        painter->restore();
    }
};

// The faces the two layout names stand for here, settled by installWindowFonts().
QStringList& proportionalFaces() {
    static QStringList faces{proportionalGothicFamily()};
    return faces;
}

QStringList& fixedFaces() {
    static QStringList faces{fixedGothicFamily()};
    return faces;
}

// The first of `names` that is installed, alone. A font asked for by one installed family is
// loaded at once; one asked for by a list, or by a name that only a substitution makes good, first
// has fontconfig sort every installed font into an order of fallbacks, again for each script of
// each text, and that sorting took most of the time the window's first frame spent on its captions.
// Fallbacks are still found for a character the face lacks, when it is drawn. With none of the
// names installed the whole list is kept, for Qt to make the best of. The names are looked up among
// the installed families as they stand, and through the other names fontconfig gives the same
// fonts: hasFamily() would first run each through the font configuration's substitutions, a good
// part of a millisecond apiece with a desktop's rules, and the families are listed in the desktop's
// language ("IPA Pゴシック" under a Japanese locale).
QStringList installedFirst(const QStringList& names) {
    const QString face = installedFace(names, QFontDatabase::families(), fontconfigFamilyNames);
    return face.isEmpty() ? names : QStringList{face};
}

} // namespace

QString flatSignFamily() {
    return QStringLiteral("DejaVu Sans");
}

std::array<QStringList, 3> windowFaceChoices() {
    return {QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")},
            QStringList{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")},
            QStringList{flatSignFamily()}};
}

QString proportionalGothicFamily() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}

QString fixedGothicFamily() {
    return QStringLiteral("ＭＳ ゴシック");
}

void installWindowFonts() {
    // IPA Gothic keeps the widths the layout was drawn for: its proportional face sets kana
    // narrower than full width, so the captions fit their boxes. Noto's kana are all full width
    // and run past the right edge of the longer staff and range captions.
    const QStringList proportional = windowFaceChoices()[0];
    const QStringList fixed = windowFaceChoices()[1];
    QFont::insertSubstitutions(proportionalGothicFamily(), proportional);
    QFont::insertSubstitutions(fixedGothicFamily(), fixed);
    proportionalFaces() = installedFirst(proportional);
    standInFaces() = !fontconfigFamilyNames(proportional.first()).contains(proportionalFaces().first()) &&
                     proportionalFaces().first() != proportional.first();
    fixedFaces() = installedFirst(fixed);

    QFont font;
    font.setFamilies(proportionalFaces());
    font.setPointSize(9);
    QApplication::setFont(font);
}

QFont captionFontWithin(const QFont& font, const QString& text, int flags, const QRect& rect,
                        const QRect& room) {
    return fittedFont(font, text, flags, rect, QRectF(room));
}

void keepCaptionInside(QWidget& control, QRect room) {
    if (room.isValid()) control.setProperty(captionRoomProperty, room);
    keepFlatSignsNarrow(control);
}

void keepFlatSignsNarrow(QWidget& control) {
    // One for the whole application, made anew should a later application need it.
    static QPointer<QStyle> style;
    if (!style) {
        style = new FlatSignStyle;
        style->setParent(QApplication::instance());
    }
    control.setStyle(style);
}

QFont arrowFont() {
    QFont font;
    font.setFamilies(proportionalFaces());
    font.setPointSize(12);
    return font;
}

QFont progressFont() {
    QFont font;
    font.setFamilies(fixedFaces());
    font.setPointSize(9);
    return font;
}

} // namespace lirabel::window
