// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/HeardNoteMark.h"

#include "pictures/HeardNote.h"

#include <QPainter>

namespace lirabel::window {

HeardNoteMark::HeardNoteMark(QWidget* parent, QPoint staffTopLeft) : QWidget(parent) {
    setObjectName(QStringLiteral("HeardNoteMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the played note's columns: everything else of the staff stays the picture's own.
    const QRect area = pictures::heardNoteArea();
    setGeometry(area.translated(staffTopLeft));
    origin_ = -area.topLeft();
    QWidget::hide();
}

void HeardNoteMark::setNote(std::optional<pictures::NoteSpec> note) {
    const auto same = [](const pictures::NoteSpec& a, const pictures::NoteSpec& b) {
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
    p.translate(origin_);
    pictures::paintHeardNote(p, *note_);
}

} // namespace lirabel::window
