// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/KeyCodes.h"

#include <QKeyEvent>
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

using lirabel::platform::virtualKeyCode;

// One key event as Qt delivers it on X11, with the code it must map to. The test prints `what`
// when the row fails.
struct Case {
    const char* what;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode; // the X keycode of a US keyboard
    // The keysym after modifiers, so the same key gives XK_c alone and XK_C with Shift or Caps
    // Lock.
    quint32 keysym;
    // UTF-8, converted when the event is built; the pound sign therefore takes two bytes.
    const char* text;
    // Letters and row digits expect their uppercase ASCII value (C is 67, 1 is 49), pad digits
    // expect 96 plus the digit (pad 9 is 105), and 0 means the key has no code.
    int expected;
};

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
// Qt sets this on keypad events. With NumLock off, pad 1 arrives as Key_End just like the main End
// key, and only this flag, the scan code and the keysym tell them apart.
constexpr Qt::KeyboardModifiers pad = Qt::KeypadModifier;

// Shifted digits are the hard rows: Qt reports Key_Exclam for Shift+1, yet 49 is expected because
// keycode 10 is the digit key. The last row sends the same Key_Exclam with no native key and
// expects 0, so the symbol alone must not be enough.
TEST(VirtualKeyCode, MapsTheDrillKeysWhateverTheModifiers) {
    const Case cases[] = {
        {"c", Qt::Key_C, none, 54, XK_c, "c", 67},
        {"Shift+C", Qt::Key_C, shift, 54, XK_C, "C", 67},
        {"C under Caps Lock", Qt::Key_C, none, 54, XK_C, "C", 67},
        {"Ctrl+H", Qt::Key_H, Qt::ControlModifier, 43, XK_h, "\x08", 72},
        {"Alt+A", Qt::Key_A, Qt::AltModifier, 38, XK_a, "a", 65},
        {"z", Qt::Key_Z, none, 52, XK_z, "z", 90},
        {"digit 1", Qt::Key_1, none, 10, XK_1, "1", 49},
        {"digit 0", Qt::Key_0, none, 19, XK_0, "0", 48},
        {"Shift+1 gives !", Qt::Key_Exclam, shift, 10, XK_exclam, "!", 49},
        {"Shift+0 gives )", Qt::Key_ParenRight, shift, 19, XK_parenright, ")", 48},
        {"Shift+3 on a UK layout gives a pound sign", Qt::Key_sterling, shift, 12, XK_sterling, "\xc2\xa3",
         51},
        {"AZERTY 1 without Shift gives &", Qt::Key_Ampersand, none, 10, XK_ampersand, "&", 49},
        {"pad 1, NumLock on", Qt::Key_1, pad, 87, XK_KP_1, "1", 97},
        {"pad 0, NumLock on", Qt::Key_0, pad, 90, XK_KP_0, "0", 96},
        {"pad 9, NumLock on", Qt::Key_9, pad, 81, XK_KP_9, "9", 105},
        {"pad 0, NumLock off (Insert)", Qt::Key_Insert, pad, 90, XK_KP_Insert, "", 96},
        {"pad 1, NumLock off (End)", Qt::Key_End, pad, 87, XK_KP_End, "", 97},
        {"pad 2, NumLock off (Down)", Qt::Key_Down, pad, 88, XK_KP_Down, "", 98},
        {"pad 3, NumLock off (PgDn)", Qt::Key_PageDown, pad, 89, XK_KP_Next, "", 99},
        {"pad 5, NumLock off (Begin)", Qt::Key_Clear, pad, 84, XK_KP_Begin, "", 101},
        {"Shift+pad 1 under NumLock", Qt::Key_End, pad | shift, 87, XK_KP_End, "", 97},
        {"Left", Qt::Key_Left, none, 113, XK_Left, "", 37},
        {"Up", Qt::Key_Up, none, 111, XK_Up, "", 38},
        {"Right", Qt::Key_Right, none, 114, XK_Right, "", 39},
        {"Shift+Right", Qt::Key_Right, shift, 114, XK_Right, "", 39},
        {"Down", Qt::Key_Down, none, 116, XK_Down, "", 40},
        {"Space", Qt::Key_Space, none, 65, XK_space, " ", 32},
        {"Shift+Space", Qt::Key_Space, shift, 65, XK_space, " ", 32},
        {"Esc", Qt::Key_Escape, none, 9, XK_Escape, "\x1b", 27},
        {"pad Enter", Qt::Key_Enter, pad, 104, XK_KP_Enter, "\r", 0},
        {"pad +", Qt::Key_Plus, pad, 86, XK_KP_Add, "+", 0},
        {"F1", Qt::Key_F1, none, 67, XK_F1, "", 0},
        {"Shift alone", Qt::Key_Shift, shift, 50, XK_Shift_L, "", 0},
        {"Return", Qt::Key_Return, none, 36, XK_Return, "\r", 0},
        {"minus beside the digit row", Qt::Key_Minus, none, 20, XK_minus, "-", 0},
        {"main Insert is not the pad 0", Qt::Key_Insert, none, 118, XK_Insert, "", 0},
        {"main End is not the pad 1", Qt::Key_End, none, 115, XK_End, "", 0},
        {"a symbol with no native key", Qt::Key_Exclam, shift, 0, 0, "!", 0},
    };
    for (const Case& c : cases) {
        // The long constructor is needed because it carries the scan code and keysym; the 0 after
        // them is the native modifiers.
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.scanCode, c.keysym, 0,
                              QString::fromUtf8(c.text));
        EXPECT_EQ(virtualKeyCode(event), c.expected) << c.what;
    }
}

// A release that mapped to another code than its press would leave the key looking held, so one
// shifted digit and one pad key with NumLock off are repeated as releases.
TEST(VirtualKeyCode, KeyUpsMapLikeKeyDowns) {
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_Exclam, shift, 10, XK_exclam, 0, QStringLiteral("!"));
    EXPECT_EQ(virtualKeyCode(release), 49);
    const QKeyEvent padRelease(QEvent::KeyRelease, Qt::Key_PageDown, pad, 89, XK_KP_Next, 0);
    EXPECT_EQ(virtualKeyCode(padRelease), 99);
}

} // namespace
