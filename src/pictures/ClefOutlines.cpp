// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/ClefOutlines.h"

#include "pictures/HandDrawnClefs.h"
#include "pictures/PathFit.h"
#include "pictures/StaffGeometry.h"

#include <QRawFont>

#include <algorithm>
#include <optional>

namespace lirabel::pictures {

using namespace geometry;

namespace {

constexpr char32_t gClefCode = 0x1D11E;
constexpr char32_t fClefCode = 0x1D122;

// The font is loaded for each outline built and let go at once: only the outlines are kept, since a
// font kept in a static would be released after the QGuiApplication is gone.
std::optional<QPainterPath> glyphPath(char32_t code) {
    // QRawFont::supportsCharacter looks at this one font only, unlike QFontMetrics, which also counts
    // the fallback fonts.
    const QRawFont font(musicFontFile, 200.0);
    if (!font.isValid() || !font.supportsCharacter(code)) return std::nullopt;
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&code, 1));
    if (glyphs.size() != 1) return std::nullopt;
    QPainterPath path = font.pathForGlyph(glyphs.first());
    if (path.isEmpty()) return std::nullopt;
    return path;
}

QRectF gClefBox() {
    return boxRect({gClefLeft, gClefTop, gClefRight, gClefBottom});
}

// The F clef's curve goes into its box and each dot into its own, so the dots sit either side of
// the F line whatever the font's proportions.
QPainterPath placeBassClef(const QPainterPath& glyph) {
    QList<QPainterPath> parts = subpaths(glyph);
    if (parts.size() < 3) return fitPath(glyph, boxRect({fClefLeft, fClefTop, fDotRight, fClefBottom}));
    // The two smallest parts are the dots; the rest is the curve.
    std::sort(parts.begin(), parts.end(), [](const QPainterPath& a, const QPainterPath& b) {
        const QRectF ra = a.boundingRect(), rb = b.boundingRect();
        return ra.width() * ra.height() < rb.width() * rb.height();
    });
    QPainterPath upper = parts[0], lower = parts[1];
    if (upper.boundingRect().top() > lower.boundingRect().top()) std::swap(upper, lower);
    QPainterPath curve;
    curve.setFillRule(glyph.fillRule());
    for (qsizetype i = 2; i < parts.size(); ++i) curve.addPath(parts[i]);

    QPainterPath result = fitPath(curve, boxRect({fClefLeft, fClefTop, fClefBodyRight, fClefBottom}));
    result.addPath(fitPath(upper, boxRect({fDotLeft, fUpperDotTop, fDotRight, fUpperDotBottom})));
    result.addPath(fitPath(lower, boxRect({fDotLeft, fLowerDotTop, fDotRight, fLowerDotBottom})));
    return result;
}

QPainterPath buildTreble(ClefSource source) {
    if (source == ClefSource::MusicFont)
        if (const auto glyph = glyphPath(gClefCode)) return fitPath(*glyph, gClefBox());
    return fitPath(handDrawnTrebleClef(), gClefBox());
}

QPainterPath buildBass(ClefSource source) {
    if (source == ClefSource::MusicFont)
        if (const auto glyph = glyphPath(fClefCode)) return placeBassClef(*glyph);
    return placeBassClef(handDrawnBassClef());
}

} // namespace

bool musicFontAvailable() {
    static const bool available = glyphPath(gClefCode) && glyphPath(fClefCode);
    return available;
}

// Each outline is built the first time it is asked for: the window's first frame needs one clef
// from one source, and the hand-made ones only serve where the music font is missing.
QPainterPath trebleClefPath(ClefSource source) {
    if (source == ClefSource::MusicFont) {
        static const QPainterPath fromFont = buildTreble(ClefSource::MusicFont);
        return fromFont;
    }
    static const QPainterPath handDrawn = buildTreble(ClefSource::HandDrawn);
    return handDrawn;
}

QPainterPath bassClefPath(ClefSource source) {
    if (source == ClefSource::MusicFont) {
        static const QPainterPath fromFont = buildBass(ClefSource::MusicFont);
        return fromFont;
    }
    static const QPainterPath handDrawn = buildBass(ClefSource::HandDrawn);
    return handDrawn;
}

void prepareClefOutlines() {
    // Function-local statics: a picture asking meanwhile waits for the one being built.
    trebleClefPath();
    bassClefPath();
}

} // namespace lirabel::pictures
