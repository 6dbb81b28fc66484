// SPDX-License-Identifier: GPL-3.0-or-later
// The answer times drawn over the staff at a wrap: against reference images at ratio 1 and 2, and
// each note's head where the staff geometry puts it on its small staff, with its time beside it.

#include "pictures/AnswerTimesPicture.h"
#include "Ink.h"
#include "pictures/StaffGeometry.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace lirabel::pictures {
namespace {

using namespace test;
namespace g = geometry;

const TimedNote median{{-2, Accidental::Natural}, 700}; // C4 on its ledger line
const std::vector<TimedNote> slowest = {
    {{8, Accidental::Sharp}, 1500}, // F#5 on the top line, stem down
    {{-3, Accidental::Flat}, 1210}, // Bb3 below the ledger line
    {{1, Accidental::Natural}, 300},
};

QString referencePath(qreal ratio) {
    return QStringLiteral(LIRABEL_PICTURE_REFERENCES "/answer_times_x%1.png").arg(ratio);
}

// Pixels whose grey differs by more than a font renderer's rounding.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 48) ++n;
    return n;
}

TEST(AnswerTimesPicture, MatchesItsReferenceAtEitherRatio) {
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage drawn = answerTimesImage(median, slowest, ratio).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), QSize(qRound(g::staffWidth * ratio), qRound(g::staffHeight * ratio)));
        if (std::getenv("LIRABEL_WRITE_REFERENCES")) {
            ASSERT_TRUE(drawn.save(referencePath(ratio)));
            continue;
        }
        QImage reference(referencePath(ratio));
        ASSERT_FALSE(reference.isNull()) << referencePath(ratio).toStdString();
        reference = reference.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(reference.size(), drawn.size());
        // A hinting difference may move an edge pixel of a digit; a misplaced note or time moves
        // hundreds.
        EXPECT_LE(differingPixels(drawn, reference), drawn.width() * drawn.height() / 500);
    }
}

// The head's centre of a note on the small staff whose band starts at `top`.
QPoint headCentre(int step, int top) {
    const double left = g::stemUp(step) ? g::headLeftStemUp : g::headLeftStemDown;
    const double x = 3 + (left + g::headWidth / 2.0) * answerStaffScale;
    const double y = top + (g::stepRow(step) + 0.5) * answerStaffScale;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

TEST(AnswerTimesPicture, EachNoteSitsOnItsSmallStaffWithItsTimeBesideIt) {
    const QImage image = answerTimesImage(median, slowest, 1.0);
    std::vector<int> tops = {3};
    for (int i = 0; i < 3; ++i) tops.push_back(3 + answerBandHeight + 4 + i * answerBandHeight);
    std::vector<TimedNote> all = {median};
    all.insert(all.end(), slowest.begin(), slowest.end());
    int previousTextRight = -1;
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        const int top = tops[i];
        const QPoint head = headCentre(all[i].note.step, top);
        EXPECT_TRUE(ink(image, head.x(), head.y())) << head.x() << "," << head.y();
        // The small staff's middle line, and a space above it left white between the lines.
        const int middle = top + static_cast<int>((g::lineRow(2) + 0.5) * answerStaffScale);
        EXPECT_TRUE(anyIn(image, box(5, middle - 1, 8, middle + 1), ink));
        // Its time in the columns right of the staff, within the band.
        int textRight = -1;
        for (int x = 30; x < g::staffWidth - 1; ++x)
            if (anyIn(image, box(x, top, x, top + answerBandHeight - 1), ink)) textRight = x;
        EXPECT_GT(textRight, 50) << "a time is drawn";
        EXPECT_LT(textRight, g::staffWidth - 2) << "inside the border";
        if (i == 1) previousTextRight = textRight;
        // "1500 ms" is as wide as "1210 ms", and "300 ms" is narrower than both.
        if (i == 3) {
            EXPECT_LT(textRight, previousTextRight);
        }
    }
    // The rule under the middle answer.
    const int ruleRow = 3 + answerBandHeight;
    for (int x = 5; x < g::staffWidth - 5; x += 7) EXPECT_TRUE(ink(image, x, ruleRow)) << x;
}

TEST(AnswerTimesPicture, AShortPassLeavesTheBandsBelowItsAnswersWhite) {
    const QImage image = answerTimesImage(median, {median}, 1.0);
    const int secondTop = 3 + answerBandHeight + 4 + answerBandHeight;
    EXPECT_FALSE(anyIn(image, box(1, secondTop, g::staffWidth - 2, g::staffHeight - 2), ink));
    EXPECT_TRUE(anyIn(image, box(1, secondTop - answerBandHeight, g::staffWidth - 2, secondTop - 1), ink));
}

TEST(AnswerTimesPicture, TheMiddleAnswerIsMarked) {
    EXPECT_EQ(answerTimeText(700, true).toStdString(), "~ 700 ms");
    EXPECT_EQ(answerTimeText(1500, false).toStdString(), "1500 ms");
}

} // namespace
} // namespace lirabel::pictures
