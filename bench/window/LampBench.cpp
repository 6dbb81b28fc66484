// SPDX-License-Identifier: GPL-3.0-or-later
// What a lamp costs at each repaint: its image drawn pixel by pixel with the crisp ring, at device
// pixel ratios 1, 2 and 3 (given in tenths), against a QPainter ellipse with anti-aliasing into an
// image of the same size, the way a lamp was painted before.

#include "window/qt/LampWidget.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const QColor border(0, 128, 0);
const QColor fill(0, 255, 0);

void BM_LampImage(benchmark::State& state) {
    const qreal ratio = state.range(0) / 10.0;
    for (auto _ : state) benchmark::DoNotOptimize(lirabel::window::lampImage(border, fill, 17, ratio));
}
BENCHMARK(BM_LampImage)->Arg(10)->Arg(20)->Arg(30);

void BM_PainterEllipse(benchmark::State& state) {
    const qreal ratio = state.range(0) / 10.0;
    const int pixels = int(std::lround(17 * ratio));
    for (auto _ : state) {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(ratio);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(border, 1.0));
        p.setBrush(fill);
        p.drawEllipse(QRectF(0.5, 0.5, 16, 16));
        p.end();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PainterEllipse)->Arg(10)->Arg(20)->Arg(30);

} // namespace
