// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

namespace lirabel::window {

// The font that sets `text` whole inside `width` logical pixels: `font` itself whenever the text's
// width fits, else the same face condensed as little as it takes, down to half its width, and past
// that smaller too. Condensing keeps the digits' height, so a long count still reads at a glance.
QFont fittedFont(const QFont& font, const QString& text, int width);

// A label of one short line that never cuts its text: where the text fits, QLabel draws it,
// pixel for pixel; where it would run past the label's edge, it is drawn in the fitted font on the
// same baseline, at the label's own alignment. The text itself stays as set, so what a screen
// reader or a copy reads is the whole of it. The counters and the progress use it: a count grows
// without bound, the label does not.
class FittedTextLabel final : public QLabel {
public:
    explicit FittedTextLabel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The last fitting, kept: the counters repaint at every answer, and each trial width asks the
    // font engine for a face of its own.
    QString fittedText_;
    QFont fittedFrom_;
    int fittedWidth_ = -1;
    QFont fitted_;
};

} // namespace lirabel::window
