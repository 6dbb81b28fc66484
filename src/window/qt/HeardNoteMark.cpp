// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/HeardNoteMark.h"

#include "names/PictureIds.h"
#include "pictures/HeardNote.h"
#include "pictures/Pictures.h"

#include <QPainter>

namespace lirabel::window {

HeardNoteMark::HeardNoteMark(QWidget* parent, QPoint staffTopLeft) : QWidget(parent) {
    setObjectName(QStringLiteral("HeardNoteMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The staff picture's own place, so that at any pixel ratio the played note's ledger lines fall
    // on the same device rows as the staff's lines; the note paints only in its own columns.
    setGeometry(QRect(staffTopLeft, pictures::pictureSize(picture::staff)));
    QWidget::hide();
}

void HeardNoteMark::setNote(std::optional<pictures::NoteGlyph> note) {
    const auto same = [](const pictures::NoteGlyph& a, const pictures::NoteGlyph& b) {
        return a.step == b.step && a.accidental == b.accidental;
    };
    if (note.has_value() == note_.has_value() && (!note || same(*note, *note_))) return;
    note_ = note;
    setVisible(note_.has_value());
    update();
}

void HeardNoteMark::paintEvent(QPaintEvent*) {
    if (!note_) return;
    QPainter p(this);
    pictures::paintHeardNote(p, *note_);
}

} // namespace lirabel::window
