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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fill_ = 0.0;
};

} // namespace lirabel::window
