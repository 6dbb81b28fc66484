// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/AnswerTimesPicture.h"

#include "pictures/StaffGeometry.h"
#include "pictures/StaffPainting.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace lirabel::pictures {

using namespace geometry;

namespace {

constexpr int staffLeft = 3;    // the small staff's left column
constexpr int textLeft = 30;    // the times start right of it
constexpr int firstBandTop = 3; // below the border
constexpr int ruleGap = 4;      // the rule under the middle answer, and the space it takes
constexpr int textPixelSize = 13;

// A band: the small staff with its note, and the time on the row of the staff's middle line.
void paintBand(QPainter& painter, const TimedNote& entry, int top, bool median) {
    painter.save();
    painter.translate(staffLeft, top);
    painter.scale(answerStaffScale, answerStaffScale);
    paintNote(painter, entry.note);
    painter.restore();

    QFont font;
    font.setFamilies({QString::fromLatin1(answerTimeFontFamily)});
    font.setPixelSize(textPixelSize);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias));
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath text;
    const double middleLine = top + (lineRow(2) + 0.5) * answerStaffScale;
    // Cap height of the digits is about 0.73 em: centre them on the middle line.
    text.addText(QPointF(textLeft, middleLine + 0.73 * textPixelSize / 2.0), font,
                 answerTimeText(entry.ms, median));
    painter.fillPath(text, Qt::black);
}

} // namespace

QString answerTimeText(std::int64_t ms, bool median) {
    const QString time = QString::number(ms) + QStringLiteral(" ms");
    return median ? QStringLiteral("~ ") + time : time;
}

void paintAnswerTimes(QPainter& painter, const TimedNote& median, const std::vector<TimedNote>& slowest) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRectF(1, 1, staffWidth - 2, staffHeight - 2), Qt::white);
    paintBand(painter, median, firstBandTop, true);
    const int ruleRow = firstBandTop + answerBandHeight;
    painter.fillRect(QRectF(staffLeft, ruleRow, staffWidth - 2 * staffLeft, 1), Qt::black);
    int top = ruleRow + ruleGap;
    for (std::size_t i = 0; i < slowest.size() && i < 3; ++i) {
        paintBand(painter, slowest[i], top, false);
        top += answerBandHeight;
    }
    painter.restore();
}

QImage answerTimesImage(const TimedNote& median, const std::vector<TimedNote>& slowest, qreal ratio) {
    QImage image(QSize(qRound(staffWidth * ratio), qRound(staffHeight * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintAnswerTimes(painter, median, slowest);
    return image;
}

} // namespace lirabel::pictures
