// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/WindowFonts.h"

#include "window/qt/InstalledFace.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStringList>
#include <QWidget>

namespace lirabel::window {
namespace {

constexpr char16_t flatSign = u'\u266D';

// The application's style with one change: an item text that holds a flat sign is drawn piece by
// piece on the baseline the whole text would have had, the signs from DejaVu Sans.
class FlatSignStyle final : public QProxyStyle {
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        if (!text.contains(flatSign)) {
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
            return;
        }
        const QFont own = painter->font();
        QFont sign(flatSignFamily());
        sign.setPointSizeF(own.pointSizeF());
        const QFontMetricsF ownMetrics(own), signMetrics(sign);
        const QStringList pieces = text.split(flatSign);
        qreal width = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i)
            width += ownMetrics.horizontalAdvance(pieces[i]) +
                     (i > 0 ? signMetrics.horizontalAdvance(flatSign) : 0);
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
    fixedFaces() = installedFirst(fixed);

    QFont font;
    font.setFamilies(proportionalFaces());
    font.setPointSize(9);
    QApplication::setFont(font);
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
