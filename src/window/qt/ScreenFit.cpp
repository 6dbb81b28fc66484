// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/ScreenFit.h"

#include <algorithm>
#include <limits>

namespace lirabel::window {
namespace {

constexpr int minimumVisible = 32;

bool showsEnough(const QRect& frame, const QRect& screen) {
    const QRect seen = frame.intersected(screen);
    return seen.width() >= std::min(minimumVisible, frame.width()) &&
           seen.height() >= std::min(minimumVisible, frame.height());
}

// Squared gap between two rectangles; 0 when they touch or overlap.
long long gap(const QRect& a, const QRect& b) {
    const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

int clampInto(int start, int length, int areaStart, int areaLength) {
    // A window larger than the area keeps its top or left edge on it, where the title bar is.
    const int last = areaStart + std::max(0, areaLength - length);
    return std::clamp(start, areaStart, last);
}

} // namespace

QPoint keepReachable(const QRect& frame, const QList<QRect>& screens) {
    if (screens.isEmpty()) return frame.topLeft();
    if (std::any_of(screens.begin(), screens.end(), [&](const QRect& s) { return showsEnough(frame, s); }))
        return frame.topLeft();

    const QRect* nearest = nullptr;
    long long best = std::numeric_limits<long long>::max();
    for (const QRect& s : screens) {
        if (const long long g = gap(frame, s); g < best) {
            best = g;
            nearest = &s;
        }
    }
    return {clampInto(frame.left(), frame.width(), nearest->left(), nearest->width()),
            clampInto(frame.top(), frame.height(), nearest->top(), nearest->height())};
}

} // namespace lirabel::window
