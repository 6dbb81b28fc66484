// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The staff geometry of the catalogue, in the pictures' logical pixels. A "row" is a pixel row; a
// row's centre line lies at y = row + 0.5, so a 3-pixel line centred on row 120 covers y 119 to 122.

namespace lirabel::pictures::geometry {

inline constexpr int staffWidth = 100;
inline constexpr int clefWidth = 60;
inline constexpr int staffHeight = 290;

inline constexpr int lineThickness = 3;
inline constexpr int bottomLineRow = 200;
inline constexpr int lineSpacing = 20;
inline constexpr int lineCount = 5;

// Step s (0 = bottom line, odd = spaces) is centred on this row.
constexpr int stepRow(int step) {
    return bottomLineRow - lineSpacing / 2 * step;
}
constexpr int lineRow(int line) {
    return bottomLineRow - lineSpacing * line;
} // line 0 = bottom

inline constexpr int lowestStep = -7;
inline constexpr int highestStep = 19;
inline constexpr int topLineStep = 8;

// Ledger lines, columns 30 to 72.
inline constexpr int ledgerLeft = 30;
inline constexpr int ledgerRight = 72;

// Head: columns 39 to 62 with the stem up, 41 to 64 with it down; rows head row - 9 to + 9.
inline constexpr int headLeftStemUp = 39;
inline constexpr int headLeftStemDown = 41;
inline constexpr int headWidth = 24;
inline constexpr double headHalfHeight = 9.5;
inline constexpr double headTiltDegrees = 25.0;

// Stem: 3 px wide over four columns (two solid, grey edges), 75 px long.
inline constexpr int highestStemUpStep = 3;
inline constexpr int stemUpLeftColumn = 59;   // columns 59 to 62
inline constexpr int stemUpRowsAbove = 71;    // from head row - 71 ...
inline constexpr int stemUpRowsBelow = 3;     // ... to head row + 3
inline constexpr int stemDownLeftColumn = 41; // columns 41 to 44
inline constexpr int stemDownRowsAbove = 4;   // from head row - 4 ...
inline constexpr int stemDownRowsBelow = 70;  // ... to head row + 70
inline constexpr double stemWidth = 3.0;

constexpr bool stemUp(int step) {
    return step <= highestStemUpStep;
}

// Accidentals, left of the head and placed by the head row.
inline constexpr int sharpLeft = 12; // columns 12 to 29
inline constexpr int sharpRight = 29;
inline constexpr int sharpRowsAbove = 26;
inline constexpr int sharpRowsBelow = 25;
inline constexpr int flatLeft = 10; // columns 10 to 28
inline constexpr int flatRight = 28;
inline constexpr int flatRowsAbove = 33;
inline constexpr int flatRowsBelow = 13;

// A played note shown beside the asked one: a cue note at this scale, its accidental starting at
// column heardLeft (right of every asked head, which ends at column 64) and nothing of it right of
// column heardRight (inside the picture's border).
inline constexpr double heardScale = 0.6;
inline constexpr int heardLeft = 66;
inline constexpr int heardRight = staffWidth - 2;

// Clef boxes (inclusive columns and rows).
inline constexpr int gClefLeft = 8, gClefRight = 49, gClefTop = 99, gClefBottom = 227;
inline constexpr int gClefSpiralRow = 180;
inline constexpr int fClefLeft = 4, fClefTop = 122, fClefBottom = 183;
inline constexpr int fClefBodyRight = 47; // the curve; the dots lie right of it
inline constexpr int fClefHeadRow = 140;
inline constexpr int fDotLeft = 49, fDotRight = 57;
inline constexpr int fUpperDotTop = 125, fUpperDotBottom = 132;
inline constexpr int fLowerDotTop = 144, fLowerDotBottom = 152;

// Syllable and fingering pictures.
inline constexpr int syllableWidth = 26;
inline constexpr int syllableHeight = 40;
inline constexpr int fingeringWidth = 14;
inline constexpr int fingeringHeight = 53;
inline constexpr int digitLeft = 1, digitRight = 12, digitHeight = 14;
inline constexpr int digitTopPlaceRow = 0, digitMiddlePlaceRow = 19, digitBottomPlaceRow = 38;

} // namespace lirabel::pictures::geometry
