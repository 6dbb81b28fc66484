// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureDrawing.h"

#include "pictures/Catalogue.h"
#include "pictures/ClefOutlines.h"
#include "pictures/Pictures.h"
#include "pictures/StaffGeometry.h"
#include "pictures/StaffPainting.h"
#include "pictures/TextGlyphs.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lirabel::pictures {

// Renders a catalogue picture into a new image: the id selects a family, the bounded ratio sets
// the size in device pixels, and outlines in logical pixels are filled in black on white. The
// finite test comes first because std::clamp would let a NaN through. NaN and the infinities give
// 1, while 20 gives 8.
qreal clampedDevicePixelRatio(qreal ratio) {
    if (!std::isfinite(ratio)) return 1.0;
    return std::clamp(ratio, minDevicePixelRatio, maxDevicePixelRatio);
}

QImage drawPicture(int id, qreal devicePixelRatio) {
    const auto family = familyOf(id);
    if (!family || QGuiApplication::instance() == nullptr) return {};

    const qreal ratio = clampedDevicePixelRatio(devicePixelRatio);
    const QSize size = pictureSize(id);
    // Rounded up so that the drawing is never cut; the small tolerance keeps 100 x 1.1 at 110.
    const auto devicePixels = [ratio](int logical) { return int(std::ceil(logical * ratio - 1e-6)); };
    // At ratio 1.25, 14 x 53 logical pixels become 18 x 67 device pixels.
    QImage image(devicePixels(size.width()), devicePixels(size.height()), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; for the blank families this fill is the whole
    // picture.
    image.fill(Qt::white);
    image.setDevicePixelRatio(ratio);

    // The painter takes the image's ratio as its scale: everything below is in logical pixels.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    switch (*family) {
    case Family::Staff: painter.fillPath(staffLinesPath(geometry::staffWidth), Qt::black); break;
    case Family::TrebleClef:
        // Lines and clef are filled separately: in one path, the default odd-even rule could leave
        // white where they cross.
        painter.fillPath(staffLinesPath(geometry::clefWidth), Qt::black);
        painter.fillPath(trebleClefPath(), Qt::black);
        break;
    case Family::BassClef:
        painter.fillPath(staffLinesPath(geometry::clefWidth), Qt::black);
        painter.fillPath(bassClefPath(), Qt::black);
        break;
    // The dereferences here and below rely on each glyph lookup having a value for every id of its
    // family.
    case Family::Note: paintNote(painter, *noteGlyph(id)); break;
    case Family::Syllable: painter.fillPath(syllablePath(*syllableGlyph(id)), Qt::black); break;
    case Family::Fingering: painter.fillPath(fingeringPath(*fingeringGlyph(id)), Qt::black); break;
    case Family::BlankSyllable:
    case Family::BlankFingering: break;
    }
    // Finishes painting before the return, so that no painter is still active on the image as it
    // is handed over.
    painter.end();
    return image;
}

} // namespace lirabel::pictures
