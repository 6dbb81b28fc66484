// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

#include <functional>

class QPainter;

namespace lirabel::window {

// An image control with a single-line border, as Image1 and Image2 have: the picture fills the
// control from its top-left corner, and the border is painted over the picture's outermost ring
// of pixels, so the control keeps exactly the picture's place and size. Drawn in whole logical
// pixels, the border is one crisp pixel wide at ratio 1 and as wide as one logical pixel above.
class BorderedImage final : public QLabel {
public:
    explicit BorderedImage(QWidget* parent);

    // Something drawn over the picture and under the border, in the picture's logical pixels;
    // empty draws nothing. The control repaints.
    using Overlay = std::function<void(QPainter&)>;
    void setOverlay(Overlay overlay);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Overlay overlay_;
};

} // namespace lirabel::window
