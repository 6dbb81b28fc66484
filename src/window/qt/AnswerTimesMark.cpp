// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/AnswerTimesMark.h"

#include "names/PictureIds.h"
#include "pictures/AnswerTimesPicture.h"
#include "pictures/Pictures.h"
#include "window/qt/AccessibleTexts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QStringList>

namespace lirabel::window {
namespace {

// A picture with no glyph gives a default-made one, so the answer keeps its entry and its time.
pictures::TimedNote timedNote(const TimedAnswer& a) {
    return {pictures::noteGlyph(a.row.notePicture).value_or(pictures::NoteGlyph{}), a.ms};
}

// Joins the note's place, its accidental and its time; with no glyph the place stays empty and
// only the time is told.
QString answerWords(const TimedAnswer& a) {
    const auto glyph = pictures::noteGlyph(a.row.notePicture);
    QString place = glyph ? accessible::stepPlace(glyph->step) : QString();
    if (glyph && glyph->accidental == pictures::Accidental::Sharp)
        place += QCoreApplication::translate("AnswerTimes", "のシャープ");
    if (glyph && glyph->accidental == pictures::Accidental::Flat)
        place += QCoreApplication::translate("AnswerTimes", "のフラット");
    return QCoreApplication::translate("AnswerTimes", "%1 %2ミリ秒").arg(place).arg(a.ms);
}

// Two empty summaries are equal, an empty and a filled one are not; the slowest answers must match
// in order too.
bool same(const std::optional<AnswerSummary>& a, const std::optional<AnswerSummary>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    const auto eq = [](const TimedAnswer& x, const TimedAnswer& y) { return x.row == y.row && x.ms == y.ms; };
    // Equal sizes are settled here, so the loop below can index both lists by one counter.
    if (!eq(a->median, b->median) || a->slowest.size() != b->slowest.size()) return false;
    for (std::size_t i = 0; i < a->slowest.size(); ++i)
        if (!eq(a->slowest[i], b->slowest[i])) return false;
    return true;
}

} // namespace

AnswerTimesMark::AnswerTimesMark(QWidget* parent, QPoint staffTopLeft) : QWidget(parent) {
    setObjectName(QStringLiteral("AnswerTimesMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The corner is in the parent's coordinates, and the size is the staff picture's, so the mark
    // covers it exactly.
    setGeometry(QRect(staffTopLeft, pictures::pictureSize(picture::staff)));
    // Hidden explicitly, so showing the parent does not show the mark before it has a summary.
    QWidget::hide();
}

QString AnswerTimesMark::describe(const AnswerSummary& summary) {
    QStringList slowest;
    for (const TimedAnswer& a : summary.slowest) slowest << answerWords(a);
    // Both texts go in with one arg call, so a percent sign inside the first is never taken for a
    // place marker.
    return QCoreApplication::translate("AnswerTimes", "解答時間 中央 %1、遅かった音 %2")
        .arg(answerWords(summary.median), slowest.join(QCoreApplication::translate("AnswerTimes", "、")));
}

// Form1 calls this at every sync, so an unchanged summary returns before any repaint or
// accessibility update.
void AnswerTimesMark::setSummary(const std::optional<AnswerSummary>& summary) {
    if (same(summary, summary_)) return;
    summary_ = summary;
    setAccessibleName(summary_ ? QCoreApplication::translate("AnswerTimes", "解答時間") : QString());
    setAccessibleDescription(summary_ ? describe(*summary_) : QString());
    setVisible(summary_.has_value());
    if (summary_) raise();
    // Needed when one summary replaces another: the mark is already visible then, and setVisible
    // alone would draw nothing new.
    update();
}

void AnswerTimesMark::changeEvent(QEvent* event) {
    // The description is stored as finished text, so it is worded again from the kept summary.
    if (event->type() == QEvent::LanguageChange && summary_) setAccessibleDescription(describe(*summary_));
    QWidget::changeEvent(event);
}

void AnswerTimesMark::paintEvent(QPaintEvent*) {
    if (!summary_) return;
    std::vector<pictures::TimedNote> slowest;
    for (const TimedAnswer& a : summary_->slowest) slowest.push_back(timedNote(a));
    QPainter p(this);
    pictures::paintAnswerTimes(p, timedNote(summary_->median), slowest);
}

} // namespace lirabel::window
