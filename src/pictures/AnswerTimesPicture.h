// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/Catalogue.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

// The answer times of a pass, drawn over the staff picture at a wrap: the middle answer on top,
// under it a rule, then the slowest answers, slowest first. Each answer is its note on a small
// staff (the staff picture's own drawing, scaled down) with its time beside it in milliseconds.

namespace lirabel::pictures {

struct TimedNote {
    NoteGlyph note;
    std::int64_t ms = 0;
};

// Scale of each small staff, and the height of its band, in the staff picture's logical pixels.
inline constexpr double answerStaffScale = 0.24;
inline constexpr int answerBandHeight = 70;
inline constexpr const char* answerTimeFontFamily = "DejaVu Sans";

// The text beside a note: "700 ms"; the middle answer's is marked "~ 700 ms".
QString answerTimeText(std::int64_t ms, bool median);

// Fills the staff picture's inside (its border ring is left to the picture below) with white and
// draws `median` and then `slowest` (at most three are drawn), in the staff picture's logical pixels.
void paintAnswerTimes(QPainter& painter, const TimedNote& median, const std::vector<TimedNote>& slowest);

// The same, as an image of the staff picture's size at `ratio`.
QImage answerTimesImage(const TimedNote& median, const std::vector<TimedNote>& slowest, qreal ratio);

} // namespace lirabel::pictures
