// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DrillState.h"

#include <QWidget>

#include <optional>

namespace lirabel::window {

// The answer times of the pass just ended, over the staff picture at a wrap until the next key:
// the middle answer and the slowest ones, each note on a small staff with its time. A screen
// reader hears the same times as the mark's description. Clicks go through to the window.
class AnswerTimesMark final : public QWidget {
public:
    AnswerTimesMark(QWidget* parent, QPoint staffTopLeft);
    // Shows the summary, or nothing; repaints on change.
    void setSummary(const std::optional<AnswerSummary>& summary);
    bool showing() const { return summary_.has_value(); }

    // What a screen reader hears of a summary, in the window's language.
    static QString describe(const AnswerSummary& summary);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::optional<AnswerSummary> summary_;
};

} // namespace lirabel::window
