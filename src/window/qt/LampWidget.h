// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/qt/LookColours.h"

#include <QWidget>

namespace lirabel::window {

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
