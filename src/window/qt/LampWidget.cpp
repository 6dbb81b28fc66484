// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/LampWidget.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lirabel::window {
namespace {

// Share of a device pixel inside the circle, from a 4 x 4 grid of points in it.
double coverage(int x, int y, double centre, double radius) {
    constexpr int grid = 4;
    int inside = 0;
    for (int sy = 0; sy < grid; ++sy) {
        for (int sx = 0; sx < grid; ++sx) {
            const double dx = x + (sx + 0.5) / grid - centre;
            const double dy = y + (sy + 0.5) / grid - centre;
            if (dx * dx + dy * dy <= radius * radius) ++inside;
        }
    }
    return double(inside) / (grid * grid);
}

} // namespace

QImage lampImage(QColor border, QColor fill, int size, qreal devicePixelRatio) {
    const qreal ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int pixels = std::max(1, int(std::lround(size * ratio)));
    const int ring = std::max(1, int(std::lround(ratio)));
    const double centre = pixels / 2.0;
    const double radius = pixels / 2.0;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRgb fillRgb = fill.rgb();
    const QRgb borderRgb = border.rgb();
    for (int y = 0; y < pixels; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            // Each pixel is judged by its centre: inside the inner circle it is fill, in the band
            // of the ring it is border, so the ring is crisp on both sides of its colour.
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            if (d <= radius - ring) {
                row[x] = fillRgb;
            } else if (d <= radius) {
                row[x] = borderRgb;
            } else if (const double a = coverage(x, y, centre, radius); a > 0) {
                const auto premultiplied = [a](int channel) { return int(std::lround(channel * a)); };
                row[x] = qRgba(premultiplied(qRed(borderRgb)), premultiplied(qGreen(borderRgb)),
                               premultiplied(qBlue(borderRgb)), int(std::lround(255 * a)));
            }
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

LampWidget::LampWidget(LampColours colours, QWidget* parent) : QWidget(parent), colours_(colours) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LampWidget::setLit(bool lit) {
    if (lit_ == lit) return;
    lit_ = lit;
    update();
}

void LampWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn pixel for pixel at the screen's ratio, never scaled, so the ring stays crisp.
    p.drawImage(QPointF(0, 0),
                lampImage(colours_.border, fill(), std::min(width(), height()), devicePixelRatioF()));
}

} // namespace lirabel::window
