// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/Catalogue.h"

#include <QColor>
#include <QRect>

#include <optional>

class QPainter;

// The note a learner played instead of the asked one, drawn grey beside it on the staff picture.
// The staff picture is one note wide, so the played note is drawn as a cue note: the catalogue's
// head and accidental scaled down about the head's centre, right of the asked note's head, with
// ledger lines of the staff's own thickness on the staff's own rows. It has no stem: the head
// alone says where the played note lies.

namespace lirabel::pictures {

enum class Clef { treble, bass };

// The colour of the played note.
inline const QColor heardInk{128, 128, 128};

// A written note (a MIDI number) as a step on the clef: a natural where it is one, else a sharp
// on the step below or, with `preferFlat`, a flat on the step above. Nothing when the step lies
// outside the steps the staff picture can show.
std::optional<NoteGlyph> spellWritten(int midi, Clef clef, bool preferFlat);

// The box, in a staff picture's logical pixels, that any played note stays within: right of every
// asked head and inside the picture's border.
QRect heardNoteArea();

// Fills the played note's ledger lines, head and accidental in `heardInk`, in a staff picture's
// logical pixels.
void paintHeardNote(QPainter& painter, const NoteGlyph& note);

} // namespace lirabel::pictures
