// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

#include <functional>

namespace lirabel::window {

// An image control with a single-line border, as Image1 and Image2 have: the picture fills the
// control from its top-left corner, and the border is painted over the picture's outermost ring
// of pixels, so the control keeps exactly the picture's place and size. Drawn in whole logical
// pixels, the border is one crisp pixel wide at ratio 1 and as wide as one logical pixel above.
class BorderedImage final : public QLabel {
public:
    explicit BorderedImage(QWidget* parent);

    // Told at the end of every paint, once the picture and its border are drawn.
    std::function<void()> painted;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lirabel::window
