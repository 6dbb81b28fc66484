// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/KeyCodes.h"

#include "platform/EventPlatform.h"

#include <QKeyEvent>

namespace lirabel::platform {

namespace {

// A pad key reads as a digit with NumLock on and as a cursor key with it off (or with Shift held
// under NumLock); both are the same pad key.
int padCode(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return key::numpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Insert: return key::numpad0 + 0;
    case Qt::Key_End: return key::numpad0 + 1;
    case Qt::Key_Down: return key::numpad0 + 2;
    case Qt::Key_PageDown: return key::numpad0 + 3;
    case Qt::Key_Left: return key::numpad0 + 4;
    case Qt::Key_Clear: return key::numpad0 + 5; // the middle key, KP_Begin
    case Qt::Key_Right: return key::numpad0 + 6;
    case Qt::Key_Home: return key::numpad0 + 7;
    case Qt::Key_Up: return key::numpad0 + 8;
    case Qt::Key_PageUp: return key::numpad0 + 9;
    default: return 0; // Enter, the operators and the decimal point have no code in the drill
    }
}

// Shift turns the digit row into symbols, and some layouts (AZERTY) give symbols even without it;
// the key is still one of the row. X and Wayland both report the xkb keycode as the native scan
// code, the evdev number plus 8: 10..18 for 1..9 and 19 for 0.
int digitRowCodeOfScanCode(quint32 scanCode) {
    if (scanCode >= 10 && scanCode <= 18) return key::digit0 + static_cast<int>(scanCode - 9);
    if (scanCode == 19) return key::digit0;
    return 0;
}

} // namespace

int virtualKeyCode(const QKeyEvent& event) {
    const int qtKey = event.key();
    if (event.modifiers().testFlag(Qt::KeypadModifier)) return padCode(qtKey);
    // Qt names a letter key by its capital whatever Shift or Caps Lock say.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return key::letterA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return key::digit0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Space: return key::space;
    case Qt::Key_Escape: return key::esc;
    case Qt::Key_Left: return key::left;
    case Qt::Key_Up: return key::up;
    case Qt::Key_Right: return key::right;
    case Qt::Key_Down: return key::down;
    default: return digitRowCodeOfScanCode(event.nativeScanCode());
    }
}

} // namespace lirabel::platform
