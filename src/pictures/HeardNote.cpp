// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/HeardNote.h"

#include "pictures/StaffGeometry.h"
#include "pictures/StaffPainting.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <optional>

namespace lirabel::pictures {

using namespace geometry;

namespace {

// Added to every stroke of a cue accidental, in logical pixels.
constexpr double cueAccidentalWeight = 0.7;

// The letters' places in an octave, C = 0 .. B = 6, by pitch class; -1 for the black keys.
constexpr int letterOf[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};

// Step 0, the bottom line, is E4 on the treble clef and G2 on the bass clef, as diatonic numbers
// (7 per octave from C-1).
constexpr int bottomLine(Clef clef) {
    return clef == Clef::treble ? 7 * 5 + 2 : 7 * 3 + 4;
}

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Catalogue columns to the cue note's: the group of accidental and head, scaled about the head's
// centre, starts at `heardLeft` where a full-size flat would start at `flatLeft`.
QTransform cueTransform(int step) {
    const double centreX = headLeftStemUp + headWidth / 2.0;
    const double centreY = stepRow(step) + 0.5;
    const double shownCentreX = heardLeft + heardScale * (centreX - flatLeft);
    QTransform t;
    t.translate(shownCentreX, centreY);
    t.scale(heardScale, heardScale);
    t.translate(-centreX, -centreY);
    return t;
}

QPainterPath cueHead(int step) {
    // The catalogue places a head by its stem; the cue note has none and always takes the
    // stem-up column.
    const int left = stemUp(step) ? headLeftStemUp : headLeftStemDown;
    return cueTransform(step).map(noteHeadPath(step).translated(headLeftStemUp - left, 0));
}

QPainterPath cueLedgerLines(int step) {
    // Whole rows and the staff's thickness, so the lines meet the staff's rows exactly; only their
    // length follows the cue size.
    const QRectF head = cueHead(step).boundingRect();
    const double overhang = heardScale * (headLeftStemUp - ledgerLeft);
    const double left = std::floor(head.left() - overhang);
    const double right = std::min<double>(heardRight + 1, std::ceil(head.right() + overhang));
    QPainterPath path;
    const auto add = [&](int s) {
        path.addRect(QRectF(left, stepRow(s) - lineThickness / 2, right - left, lineThickness));
    };
    for (int s = -2; s >= step; s -= 2) add(s);
    for (int s = topLineStep + 2; s <= step; s += 2) add(s);
    return path;
}

} // namespace

std::optional<NoteGlyph> spellWritten(int midi, Clef clef, bool preferFlat) {
    const int octave = floorDiv(midi, 12);
    const int pitchClass = midi - 12 * octave;
    int letter = letterOf[pitchClass];
    Accidental accidental = Accidental::Natural;
    int letterOctave = octave;
    if (letter < 0) {
        if (preferFlat) {
            letter = letterOf[pitchClass + 1];
            accidental = Accidental::Flat;
        } else {
            letter = letterOf[pitchClass - 1];
            accidental = Accidental::Sharp;
        }
    }
    const int step = 7 * letterOctave + letter - bottomLine(clef);
    if (step < lowestStep || step > highestStep) return std::nullopt;
    return NoteGlyph{step, accidental};
}

QRect heardNoteArea() {
    return QRect(QPoint(heardLeft, 1), QPoint(heardRight, staffHeight - 2));
}

void paintHeardNote(QPainter& painter, const NoteGlyph& note) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(heardNoteArea());
    painter.setPen(Qt::NoPen);
    // Each part on its own, as the catalogue fills them, so no winding of one cancels another.
    painter.fillPath(cueLedgerLines(note.step), heardInk);
    painter.fillPath(cueHead(note.step), heardInk);
    const QTransform t = cueTransform(note.step);
    std::optional<QPainterPath> accidental;
    if (note.accidental == Accidental::Sharp) accidental = t.map(sharpPath(note.step));
    if (note.accidental == Accidental::Flat) accidental = t.map(flatPath(note.step));
    if (accidental) {
        // Scaled down, the accidental's strokes would come out thinner than a pixel and faint; a
        // cue accidental is drawn a little heavier than its size, as engravers cut them.
        painter.fillPath(*accidental, heardInk);
        painter.strokePath(*accidental, QPen(heardInk, cueAccidentalWeight));
    }
    painter.restore();
}

} // namespace lirabel::pictures
