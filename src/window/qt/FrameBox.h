// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

namespace lirabel::window {

// A captioned frame drawn the classic way: an etched rectangle whose top edge runs through the
// middle of the caption. The style's own group box puts the edge below the caption, where it
// would cut through the first row of option buttons placed 16 pixels down.
class FrameBox final : public QGroupBox {
public:
    FrameBox(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lirabel::window
