// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/TextGlyphs.h"

#include "pictures/PathFit.h"
#include "pictures/StaffGeometry.h"

#include <QFont>
#include <QStringList>

namespace lirabel::pictures {

using namespace geometry;

namespace {

// Outlines are taken large, so that hinting plays no part, and then scaled into their boxes. The fonts
// are made for each drawing, not kept in statics that would outlive the QGuiApplication.
constexpr int outlinePixelSize = 200;

QFont outlineFont(const QStringList& families, QFont::Weight weight) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(outlinePixelSize);
    font.setWeight(weight);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPainterPath textOutline(const QFont& font, const QString& text) {
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    return path;
}

} // namespace

QPainterPath syllablePath(const SyllableGlyph& syllable) {
    // Each outline is scaled into its box on its own in x and y: a per-glyph font stretch
    // (the boxes are taller than the font's em square is), which never clips, ファ included.
    const QFont font = outlineFont({QString::fromLatin1(syllableFontFamily)}, QFont::Normal);
    const QRectF box = boxRect(syllable.box);
    if (syllable.small.isEmpty()) return fitPath(textOutline(font, syllable.large), box);

    // ファ: a large フ over the box with the small ァ tucked into its empty lower right.
    const QRectF large(box.left(), box.top(), box.width() * 0.72, box.height() * 0.84);
    const QRectF small(box.left() + box.width() * 0.56, box.top() + box.height() * 0.55, box.width() * 0.44,
                       box.height() * 0.45);
    // The small kana is drawn bold, so that its strokes keep the weight of the large one's.
    const QFont smallFont = outlineFont({QString::fromLatin1(syllableFontFamily)}, QFont::Bold);
    QPainterPath path = fitPath(textOutline(font, syllable.large), large);
    path.addPath(fitPath(textOutline(smallFont, syllable.small), small));
    return path;
}

QPainterPath fingeringPath(const FingeringGlyph& fingering) {
    // Bold: at 14 pixels the regular weight's hairlines come out grey rather than black.
    const QFont font = outlineFont(
        {QString::fromLatin1(digitFontFamily), QString::fromLatin1(digitFallbackFamily)}, QFont::Bold);
    // The digits are widened a little towards the 12 x 14 they should fill: the font's are narrower.
    constexpr double widen = 1.3;
    const auto digit = [&font](QChar c, int top) {
        return fitPathToHeight(textOutline(font, QString(c)),
                               boxRect({digitLeft, top, digitRight, top + digitHeight - 1}), widen);
    };
    QPainterPath path;
    if (fingering.top) path.addPath(digit(QLatin1Char(*fingering.top), digitTopPlaceRow));
    if (fingering.middle) path.addPath(digit(QLatin1Char('2'), digitMiddlePlaceRow));
    if (fingering.bottom) path.addPath(digit(QLatin1Char('3'), digitBottomPlaceRow));
    return path;
}

} // namespace lirabel::pictures
