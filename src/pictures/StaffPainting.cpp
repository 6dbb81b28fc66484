// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/StaffPainting.h"

#include "pictures/StaffGeometry.h"

#include <QPainter>
#include <QTransform>
#include <QtMath>

#include <cmath>

namespace lirabel::pictures {

using namespace geometry;

namespace {

// A horizontal line `lineThickness` thick centred on a row, over columns left..right.
QRectF lineRect(int row, int left, int right) {
    return QRectF(left, row - lineThickness / 2, right - left + 1, lineThickness);
}

double headCentreY(int step) {
    return stepRow(step) + 0.5;
}

} // namespace

QPainterPath staffLinesPath(int width) {
    QPainterPath path;
    for (int line = 0; line < lineCount; ++line) path.addRect(lineRect(lineRow(line), 0, width - 1));
    return path;
}

QPainterPath ledgerLinesPath(int step) {
    QPainterPath path;
    // Every line step between the staff and the head, the head's own line included.
    for (int s = -2; s >= step; s -= 2) path.addRect(lineRect(stepRow(s), ledgerLeft, ledgerRight));
    for (int s = topLineStep + 2; s <= step; s += 2)
        path.addRect(lineRect(stepRow(s), ledgerLeft, ledgerRight));
    return path;
}

QPainterPath noteHeadPath(int step) {
    // An ellipse tilted up to the right whose bounding box is headWidth wide and 2 x headHalfHeight
    // tall: solve the rotated ellipse's half extents for its semi-axes a and b.
    const double theta = qDegreesToRadians(headTiltDegrees);
    const double c2 = std::cos(theta) * std::cos(theta), s2 = std::sin(theta) * std::sin(theta);
    const double hw2 = (headWidth / 2.0) * (headWidth / 2.0), hh2 = headHalfHeight * headHalfHeight;
    // hw2 = a2 c2 + b2 s2, hh2 = a2 s2 + b2 c2
    const double det = c2 * c2 - s2 * s2;
    const double a = std::sqrt((hw2 * c2 - hh2 * s2) / det);
    const double b = std::sqrt((hh2 * c2 - hw2 * s2) / det);

    const int left = stemUp(step) ? headLeftStemUp : headLeftStemDown;
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(0, 0), a, b);
    QTransform t;
    t.translate(left + headWidth / 2.0, headCentreY(step));
    t.rotate(-headTiltDegrees);
    return t.map(ellipse);
}

QPainterPath stemPath(int step) {
    const int row = stepRow(step);
    QPainterPath path;
    // Three pixels wide across four columns: centred on the boundary between the middle two.
    if (stemUp(step)) {
        const int top = row - stemUpRowsAbove, bottom = row + stemUpRowsBelow;
        path.addRect(QRectF(stemUpLeftColumn + 0.5, top, stemWidth, bottom - top + 1));
    } else {
        const int top = row - stemDownRowsAbove, bottom = row + stemDownRowsBelow;
        path.addRect(QRectF(stemDownLeftColumn + 0.5, top, stemWidth, bottom - top + 1));
    }
    return path;
}

namespace {

QPainterPath buildSharp(int step) {
    // Two upright strokes, the right one set higher, crossed by two heavy bars rising to the right.
    const double top = stepRow(step) - sharpRowsAbove, bottom = stepRow(step) + sharpRowsBelow + 1;
    const double left = sharpLeft, right = sharpRight + 1, mid = headCentreY(step);
    const double shift = 4.0; // how much higher the right stroke starts and ends
    const double rise = 5.0;  // how much a bar rises over its width
    const double bar = 4.6;   // bar thickness, measured upright
    const double gap = 16.0;  // from the middle of one bar to the other's
    const double stroke = 2.0;

    QPainterPath path;
    QPainterPath piece;
    piece.addRect(QRectF(left + 4.0, top + shift, stroke, bottom - top - shift));
    path = path.united(piece);
    piece.clear();
    piece.addRect(QRectF(right - 6.0, top, stroke, bottom - top - shift));
    path = path.united(piece);
    for (double centre : {mid - gap / 2, mid + gap / 2}) {
        QPolygonF quad;
        quad << QPointF(left, centre + rise / 2 - bar / 2) << QPointF(right, centre - rise / 2 - bar / 2)
             << QPointF(right, centre - rise / 2 + bar / 2) << QPointF(left, centre + rise / 2 + bar / 2);
        piece.clear();
        piece.addPolygon(quad);
        piece.closeSubpath();
        path = path.united(piece);
    }
    return path;
}

QPainterPath buildFlat(int step) {
    // An upright stroke with a bowl at the head's height, thick on the right and thin where it meets
    // the stroke at the bottom.
    const double y = headCentreY(step);
    const double top = stepRow(step) - flatRowsAbove, bottom = stepRow(step) + flatRowsBelow + 1;
    const double left = flatLeft, right = flatRight + 1;
    const double stroke = 2.0;

    QPainterPath stem;
    stem.addRect(QRectF(left, top, stroke, bottom - top));

    QPainterPath outer;
    outer.moveTo(left + 1, y - 3.5);
    outer.cubicTo(left + 6, y - 10.5, right, y - 9.5, right, y - 2.5);
    outer.cubicTo(right, y + 3.5, left + 9, y + 9.5, left + 1, bottom);
    outer.closeSubpath();

    QPainterPath inner;
    inner.moveTo(left + stroke, y + 0.5);
    inner.cubicTo(left + 6, y - 5.0, right - 6.5, y - 5.5, right - 6.5, y - 1.5);
    inner.cubicTo(right - 6.5, y + 2.0, left + 7, y + 7.0, left + stroke, bottom - 3.5);
    inner.closeSubpath();

    return stem.united(outer.subtracted(inner));
}

} // namespace

// The accidentals are built once, on step 0, by boolean path operations that cost more than the
// rest of a note; each step then moves them by whole rows.
QPainterPath sharpPath(int step) {
    static const QPainterPath onStepZero = buildSharp(0);
    return onStepZero.translated(0, stepRow(step) - stepRow(0));
}

QPainterPath flatPath(int step) {
    static const QPainterPath onStepZero = buildFlat(0);
    return onStepZero.translated(0, stepRow(step) - stepRow(0));
}

void paintNote(QPainter& painter, const NoteGlyph& note) {
    // Each part is filled on its own, so that no winding of one part cancels another where they meet.
    painter.fillPath(staffLinesPath(staffWidth), Qt::black);
    painter.fillPath(ledgerLinesPath(note.step), Qt::black);
    painter.fillPath(noteHeadPath(note.step), Qt::black);
    painter.fillPath(stemPath(note.step), Qt::black);
    if (note.accidental == Accidental::Sharp) painter.fillPath(sharpPath(note.step), Qt::black);
    if (note.accidental == Accidental::Flat) painter.fillPath(flatPath(note.step), Qt::black);
}

} // namespace lirabel::pictures
