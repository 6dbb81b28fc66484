// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/WindowIconSvg.h"

#include "window/qt/WindowIcon.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QSvgGenerator>

namespace lirabel::window {

QByteArray windowIconSvg() {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(QSize(windowIconGrid, windowIconGrid));
    svg.setViewBox(QRect(0, 0, windowIconGrid, windowIconGrid));
    svg.setTitle(QStringLiteral("Lirabel"));
    svg.setDescription(QStringLiteral("A staff with one note and a lit lamp"));
    QPainter p(&svg);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The icon has no text, but every group of the document names the painter's font; without a
    // GUI application its size is unset and would be written as an invalid -1.
    QFont font;
    font.setPixelSize(12);
    p.setFont(font);
    paintWindowIcon(p);
    p.end();
    return out.data();
}

} // namespace lirabel::window
