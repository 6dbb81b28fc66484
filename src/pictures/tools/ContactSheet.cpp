// SPDX-License-Identifier: GPL-3.0-or-later
// lirabel_contact_sheet OUT.png [RATIO] [slots]: every catalogue picture side by side with its id, on
// a grey ground so that each picture's white extent shows. RATIO (default 1) is the device pixel
// ratio the pictures are drawn at; "slots" outlines, over the note pictures, the places of the two
// syllable slots (blue) and of the fingering picture (red) in the window.
#include "pictures/Catalogue.h"
#include "pictures/Pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <vector>

using namespace lirabel::pictures;

namespace {

constexpr int gap = 10;
constexpr int labelHeight = 16;
constexpr int minCellWidth = 30; // room for the id under the narrow pictures

struct Cell {
    int id;
    QPoint at;
};

std::vector<std::vector<int>> sheetRows() {
    std::vector<std::vector<int>> rows(1);
    std::vector<int> notes, small;
    for (int id : catalogueIds()) {
        const auto family = familyOf(id);
        if (family == Family::Staff || family == Family::TrebleClef || family == Family::BassClef)
            rows[0].push_back(id);
        else if (family == Family::Note)
            notes.push_back(id);
        else
            small.push_back(id);
    }
    for (std::size_t i = 0; i < notes.size(); i += 10)
        rows.emplace_back(notes.begin() + long(i), notes.begin() + long(std::min(i + 10, notes.size())));
    rows.push_back(small);
    return rows;
}

void outline(QPainter& painter, QPoint origin, QColor colour, int left, int top, int right, int bottom) {
    painter.setPen(QPen(colour, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(origin.x() + left, origin.y() + top, right - left + 1, bottom - top + 1));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [RATIO] [slots]\n", argv[0]);
        return 2;
    }
    const qreal ratio = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;
    const bool showSlots = argc > 3 && QString::fromLocal8Bit(argv[3]) == QStringLiteral("slots");
    if (!(ratio > 0)) {
        std::fprintf(stderr, "bad ratio\n");
        return 2;
    }

    std::vector<Cell> cells;
    int width = 0, y = gap;
    for (const auto& row : sheetRows()) {
        int x = gap, height = 0;
        for (int id : row) {
            cells.push_back({id, {x, y}});
            x += std::max(pictureSize(id).width(), minCellWidth) + gap;
            height = std::max(height, pictureSize(id).height());
        }
        width = std::max(width, x);
        y += height + labelHeight + gap;
    }

    QImage sheet(QSize(width, y) * ratio, QImage::Format_RGB32);
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(QColor(196, 204, 212));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    for (const Cell& cell : cells) {
        const QImage& image = picture(cell.id, ratio);
        painter.drawImage(cell.at, image);
        const QSize size = pictureSize(cell.id);
        painter.setPen(Qt::black);
        const int labelWidth = std::max(size.width(), minCellWidth);
        painter.drawText(QRect(cell.at.x(), cell.at.y() + size.height(), labelWidth, labelHeight),
                         Qt::AlignCenter, QString::number(cell.id));
        if (showSlots && familyOf(cell.id) == Family::Note) {
            outline(painter, cell.at, Qt::blue, 40, 48, 65, 87);
            outline(painter, cell.at, Qt::blue, 40, 240, 65, 279);
            outline(painter, cell.at, Qt::red, 80, 232, 93, 284);
        }
    }
    painter.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
