// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace lirabel::window {

// The small mark between the lamps that shows the microphone is listening and how loud it hears:
// an outlined bar filled from the bottom. Hidden while the microphone is off; it lets clicks through.
class ListeningMark final : public QWidget {
public:
    explicit ListeningMark(QWidget* parent);
    // 0 (empty) to 1 (full); repaints only when the fill moves by a visible amount.
    void setFill(double fill);
    double fill() const { return fill_; }
    // Greyed while what it hears is not judged (the program's own note sounds), so a learner
    // playing then sees why no lamp answers.
    void setMuted(bool muted);
    bool muted() const { return muted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fill_ = 0.0;
    bool muted_ = false;
};

} // namespace lirabel::window
