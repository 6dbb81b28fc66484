// SPDX-License-Identifier: GPL-3.0-or-later
// The icon's sizes and its SVG document are one drawing: each, brought to the same size, shows the
// same picture as the crisp 48-pixel one the window uses.
#include "window/qt/WindowIcon.h"
#include "window/qt/WindowIconSvg.h"

#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using lirabel::window::drawWindowIcon;
using lirabel::window::windowIconGrid;
using lirabel::window::windowIconSvg;

// Pixels of two pictures of one size that differ in some channel (premultiplied ARGB) by more
// than a blurred edge does: a scaled drawing mixes at most about a third of a cell's colour with its
// neighbour's, while a shape that is missing or moved by one cell changes whole cells.
int pixelsThatDiffer(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differ = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            const int most = std::max({std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                       std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            if (most > 100) ++differ;
        }
    return differ;
}

QImage shrunk(const QImage& image) {
    return image.scaled(windowIconGrid, windowIconGrid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage renderSvg(int side) {
    QSvgRenderer svg(windowIconSvg());
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    svg.render(&p);
    return image;
}

TEST(WindowIcon, GridSizeIsCrispFlatColours) {
    const QImage icon = drawWindowIcon();
    ASSERT_EQ(icon.size(), QSize(48, 48));
    QSet<QRgb> colours;
    for (int row = 0; row < 48; ++row)
        for (int col = 0; col < 48; ++col) colours.insert(icon.pixel(col, row));
    // Transparent, grey edge, paper, black lines, ink, two greens: no blended edge pixels.
    EXPECT_EQ(colours.size(), 7);
}

TEST(WindowIcon, EveryPictureSizeShowsTheSameDrawing) {
    const QImage crisp = drawWindowIcon();
    for (int side : {128, 256}) {
        SCOPED_TRACE(side);
        const QImage large = drawWindowIcon(side);
        ASSERT_EQ(large.size(), QSize(side, side));
        EXPECT_EQ(pixelsThatDiffer(shrunk(large), crisp), 0);
    }
    // The measure tells drawings apart: the crisp icon moved by one cell is not the same.
    EXPECT_GT(pixelsThatDiffer(crisp.copy(1, 0, 48, 48), crisp), 100);
}

TEST(WindowIcon, SvgDocumentIsTheSameDrawing) {
    QSvgRenderer svg(windowIconSvg());
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, windowIconGrid, windowIconGrid));
    EXPECT_EQ(pixelsThatDiffer(renderSvg(128), drawWindowIcon(128)), 0);
    EXPECT_EQ(pixelsThatDiffer(shrunk(renderSvg(512)), drawWindowIcon()), 0);
}

} // namespace
