// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/HandDrawnClefs.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <initializer_list>

namespace lirabel::pictures {
namespace {

// A smooth curve through the points (Catmull-Rom, as cubic segments).
QPainterPath smoothCurve(std::initializer_list<QPointF> list) {
    const QList<QPointF> p(list);
    QPainterPath path(p.first());
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
        const QPointF p0 = p[std::max<qsizetype>(i - 1, 0)], p1 = p[i], p2 = p[i + 1];
        const QPointF p3 = p[std::min<qsizetype>(i + 2, p.size() - 1)];
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    return path;
}

QPainterPath stroked(const QPainterPath& centre, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(centre);
}

QPainterPath ball(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

} // namespace

QPainterPath handDrawnTrebleClef() {
    // In a 42 x 129 box whose row 81 is the G line: the spiral round it, the loop on top and the
    // tail with its ball below.
    const QPainterPath centre = smoothCurve({
        {25, 84}, {17, 79}, {19, 68},  {29, 65},  {38, 73},  {37, 88},  {26, 97}, {11, 95},
        {3, 84},  {4, 67},  {16, 50},  {29, 36},  {35, 19},  {33, 4},   {27, 3},  {22, 16},
        {22, 40}, {25, 75}, {29, 110}, {26, 123}, {17, 125}, {12, 119},
    });
    QPainterPath path = stroked(centre, 3.4);
    path = path.united(ball({15, 118}, 4.6));
    return path.simplified();
}

QPainterPath handDrawnBassClef() {
    // In a 54 x 62 box whose row 18 is the F line: a filled head on the line, the curve round to the
    // right and down to the tail, and the two dots.
    const QPainterPath centre = smoothCurve({
        {6, 18},
        {9, 8},
        {20, 3},
        {33, 6},
        {41, 18},
        {39, 33},
        {28, 47},
        {14, 56},
        {2, 61},
    });
    QPainterPath path = stroked(centre, 5.0).united(ball({8, 18}, 6.0)).simplified();
    path.addPath(ball({49, 8}, 4.2));
    path.addPath(ball({49, 27}, 4.2));
    return path;
}

} // namespace lirabel::pictures
