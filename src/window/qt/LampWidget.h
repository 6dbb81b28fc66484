// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/qt/LookColours.h"

#include <QImage>
#include <QWidget>

namespace lirabel::window {

// A lamp drawn at a device pixel ratio: a disc of `fill` inside a crisp ring of `border` one
// logical pixel wide (a whole number of device pixels, at least one), every ring pixel exactly
// the border colour; only the outer edge is smoothed, by pixels of the border colour partly
// transparent. The image is round(size * ratio) device pixels square, carrying that ratio.
QImage lampImage(QColor border, QColor fill, int size, qreal devicePixelRatio);

// A lamp: a filled circle with a one-pixel border, lit or idle. Like a drawn shape it takes no
// mouse input; a click on it lands on the window behind.
class LampWidget final : public QWidget {
public:
    LampWidget(LampColours colours, QWidget* parent);

    void setLit(bool lit);
    bool lit() const { return lit_; }
    QColor fill() const { return lit_ ? colours_.lit : colours_.idle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LampColours colours_;
    bool lit_ = false;
};

} // namespace lirabel::window
