// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PathFit.h"

#include <QTransform>

#include <algorithm>

namespace lirabel::pictures {

// Turns inclusive pixel boxes into rectangles, fits outlines into them and splits outlines into
// parts. Both ends of a box count, so columns 1 to 12 give a width of 12. Of the two fits,
// fitPathToHeight only works out a narrower target and leaves the mapping to fitPath.
QRectF boxRect(const PixelBox& box) {
    return QRectF(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
}

QPainterPath fitPath(const QPainterPath& path, const QRectF& target) {
    const QRectF from = path.boundingRect();
    // A flat outline, such as a single straight line, would make the scale below divide by zero.
    if (path.isEmpty() || from.width() <= 0 || from.height() <= 0) return {};
    QTransform t;
    // QTransform applies the last call first: the outline's corner goes to the origin, is scaled
    // there, then moves to the target.
    t.translate(target.left(), target.top());
    t.scale(target.width() / from.width(), target.height() / from.height());
    t.translate(-from.left(), -from.top());
    return t.map(path);
}

QPainterPath fitPathToHeight(const QPainterPath& path, const QRectF& target, double widen) {
    const QRectF from = path.boundingRect();
    if (path.isEmpty() || from.width() <= 0 || from.height() <= 0) return {};
    const double sy = target.height() / from.height();
    // An 80 x 200 outline in a 12 x 14 target with widen 1.3 gets 80 * 0.07 * 1.3 = 7.28, leaving
    // 2.36 on each side.
    const double width = std::min(target.width(), from.width() * sy * widen);
    const double left = target.left() + (target.width() - width) / 2;
    return fitPath(path, QRectF(left, target.top(), width, target.height()));
}

QList<QPainterPath> subpaths(const QPainterPath& path) {
    QList<QPainterPath> result;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: result.append(QPainterPath(e)); break;
        case QPainterPath::LineToElement:
            if (!result.isEmpty()) result.last().lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            // A cubic curve: this element and the next two data elements are its three points.
            if (!result.isEmpty() && i + 2 < path.elementCount())
                result.last().cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            // Steps over the curve's two data elements, so the loop goes on at the next segment.
            i += 2;
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    for (QPainterPath& p : result) p.setFillRule(path.fillRule());
    return result;
}

} // namespace lirabel::pictures
