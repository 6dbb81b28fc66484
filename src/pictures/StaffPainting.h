// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/Catalogue.h"

#include <QPainterPath>

class QPainter;

// The staff and the parts of a note, as paths in a picture's logical pixels.

namespace lirabel::pictures {

// The five staff lines across the given width.
QPainterPath staffLinesPath(int width);

// The note on a step: ledger lines, head and stem (no accidental).
QPainterPath ledgerLinesPath(int step);
QPainterPath noteHeadPath(int step);
QPainterPath stemPath(int step);

// Sharp and flat, placed by the head row of their step.
QPainterPath sharpPath(int step);
QPainterPath flatPath(int step);

// Fills the staff lines and the whole note of `note` in black.
void paintNote(QPainter& painter, const NoteGlyph& note);

} // namespace lirabel::pictures
