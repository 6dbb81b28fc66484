// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drill/Lirabel.h"

namespace lirabel {

// The one way into every command: the window's key-down with the key's virtual-key code, and the
// left-button presses on the label buttons with their codes. Codes outside the key table do nothing.
void dispatchKey(Lirabel& app, int code);

// The window's key-up, and its only key-up handling: marks the valve keys as let go.
void valveKeyUp(Lirabel& app, int code);

// A mouse press on any label of a label button: the left button (1) sends the button's code;
// any other button does nothing.
void labelMouseDown(Lirabel& app, LabelButton button, int mouseButton);

// Handlers nest in each other's waits while keys keep coming; past this depth a key waits for a
// shallower tick instead of nesting further, so the stack stays bounded however fast keys arrive.
inline constexpr int nestingLimit = 32;

// Runs the keys deferred at the nesting limit, oldest first, while there is room to nest.
void runDeferredKeys(Lirabel& app);

// The code a label button sends.
int buttonKeyCode(LabelButton button);

} // namespace lirabel
