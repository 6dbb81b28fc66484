// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowPlacement.h"

class QWidget;

namespace lirabel::window {

// The main window's place, in frame coordinates (QWidget::pos and move): the position saved is
// the one restored. The window is attached after the context that holds this placement has been
// built; before that every call does nothing.
class QtWindowPlacement final : public platform::WindowPlacement {
public:
    void attach(QWidget& window) { window_ = &window; }

    void show() override;
    // A position that would leave the window off every screen is pulled back onto the nearest.
    void moveAndShow(platform::Point topLeft) override;
    platform::Point normalTopLeft() const override;

private:
    QWidget* window_ = nullptr;
};

} // namespace lirabel::window
