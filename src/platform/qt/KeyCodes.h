// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QKeyEvent;

namespace lirabel::platform {

// The virtual-key code of a Qt key event: letters as their capitals whatever Shift or Caps Lock,
// Space 32, Esc 27, the arrows 37..40, the digit row 48..57, the numeric pad 96..105. 0 for a key
// the drill has no code for.
int virtualKeyCode(const QKeyEvent& event);

} // namespace lirabel::platform
