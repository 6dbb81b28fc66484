// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/Catalogue.h"

#include <QWidget>

#include <optional>

namespace lirabel::window {

// The note a learner played instead of the asked one, grey on the staff picture beside the asked
// note. It lies over the staff picture and over the pictures placed on it (the fingering slot
// covers part of the played note's columns below the staff), paints nothing but the note, keeps
// inside the staff's border and lets clicks through.
class HeardNoteMark final : public QWidget {
public:
    // Placed over the staff picture, whose top-left corner is `staffTopLeft` in the parent.
    HeardNoteMark(QWidget* parent, QPoint staffTopLeft);
    // Shows the note (step and accidental on the staff picture), or nothing; repaints on change.
    void setNote(std::optional<pictures::NoteGlyph> note);
    std::optional<pictures::NoteGlyph> note() const { return note_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<pictures::NoteGlyph> note_;
};

} // namespace lirabel::window
