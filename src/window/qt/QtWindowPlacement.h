// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowPlacement.h"

#include <QString>

class QWidget;

namespace lirabel::window {

// Whether windows on this Qt platform can read and set their own position. Wayland keeps it to
// the compositor: a window there reads back its frame offset (-3, -30 and the like) whatever its
// place, and a move does nothing.
bool platformReportsWindowPositions(const QString& platformName);

// The main window's place, in frame coordinates (QWidget::pos and move): the position saved is
// the one restored. The window is attached after the context that holds this placement has been
// built; before that every call does nothing.
class QtWindowPlacement final : public platform::WindowPlacement {
public:
    // By default the running application's platform decides whether positions are known.
    QtWindowPlacement();
    explicit QtWindowPlacement(bool positionsKnown) : positionsKnown_(positionsKnown) {}

    void attach(QWidget& window) { window_ = &window; }

    void show() override;
    // A position that would leave the window off every screen is pulled back onto the nearest.
    void moveAndShow(platform::Point topLeft) override;
    std::optional<platform::Point> normalTopLeft() const override;

private:
    QWidget* window_ = nullptr;
    bool positionsKnown_ = true;
};

} // namespace lirabel::window
