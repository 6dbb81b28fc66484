// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"
#include "window/qt/Form1Controls.h"

#include <QMenu>

#include <functional>

namespace lirabel::window {

// A menu that only moves and chooses: the arrows, Home and Page Up (to the first item), End and
// Page Down (to the last), Enter and Esc (Space is left out: not every style chooses with it, and
// it is the drill's play key).
// Every other key is swallowed, so a letter never picks an item by mnemonic or by type-ahead.
class KeyOnlyMenu final : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// What the menu asks of the window it belongs to.
struct OptionsMenuHooks {
    // Runs a change of a choice exactly as the user's click on that control does.
    std::function<void(const std::function<void()>& change)> asClick;
    // A device tick changed: the window opens or closes that device.
    std::function<void(HeardSource)> deviceChosen;
    // Something else changed: the window draws the model again.
    std::function<void()> changed;
};

// The window's right-click menu: the staff and the range (in submenus), the five check boxes,
// each ticked and greyed as its control is, then the devices of answering by playing and the
// reference pitch. Built from the model as it is now, with the captions the controls show;
// deleted when it closes.
KeyOnlyMenu* buildOptionsMenu(QWidget& parent, Lirabel& app, const Form1Controls& controls,
                              OptionsMenuHooks hooks);

} // namespace lirabel::window
