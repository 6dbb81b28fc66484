// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/KeyboardMap.h"

#include "platform/EventPlatform.h"

#include <X11/keysym.h>

namespace lirabel::platform::x11 {

namespace {

// With NumLock off the pad keys send these keysyms; they are still the pad's 0..9.
int numLockOffPadDigit(std::uint32_t keysym) {
    switch (keysym) {
    case XK_KP_Insert: return 0;
    case XK_KP_End: return 1;
    case XK_KP_Down: return 2;
    case XK_KP_Next: return 3;
    case XK_KP_Left: return 4;
    case XK_KP_Begin: return 5;
    case XK_KP_Right: return 6;
    case XK_KP_Home: return 7;
    case XK_KP_Up: return 8;
    case XK_KP_Prior: return 9;
    // -1 rather than 0, since 0 is itself a pad digit here.
    default: return -1;
    }
}

} // namespace

int codeOfKeysym(std::uint32_t keysym) {
    // Both cases give one code: XK_b and XK_B each become letterA + 1.
    if (keysym >= XK_a && keysym <= XK_z) return key::letterA + static_cast<int>(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z) return key::letterA + static_cast<int>(keysym - XK_A);
    if (keysym >= XK_0 && keysym <= XK_9) return key::digit0 + static_cast<int>(keysym - XK_0);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return key::numpad0 + static_cast<int>(keysym - XK_KP_0);
    // The pad's cursor keysyms differ from the arrows' own: XK_KP_Left gives numpad0 + 4, XK_Left
    // gives key::left.
    if (const int digit = numLockOffPadDigit(keysym); digit >= 0) return key::numpad0 + digit;
    switch (keysym) {
    case XK_space: return key::space;
    case XK_Escape: return key::esc;
    case XK_Left: return key::left;
    case XK_Up: return key::up;
    case XK_Right: return key::right;
    case XK_Down: return key::down;
    default: return 0;
    }
}

void KeyboardMap::build(int minKeycode, int keysymsPerKeycode, std::span<const std::uint32_t> keysyms) {
    // Cleared before the checks, so nothing of an earlier mapping survives and unusable arguments
    // leave an empty map.
    byCode_ = {};
    if (keysymsPerKeycode <= 0 || minKeycode < 0) return;
    const auto perKey = static_cast<std::size_t>(keysymsPerKeycode);
    for (std::size_t i = 0; i < keysyms.size(); ++i) {
        // The division groups columns by key: with minKeycode 8 and 4 keysyms per key, entries
        // 0..3 belong to keycode 8 and entry 5 to keycode 9.
        const std::size_t keycode = static_cast<std::size_t>(minKeycode) + i / perKey;
        // Keycodes only grow with i, so the rest can be skipped; bitset::set would throw for 256.
        if (keycode >= 256) break;
        if (const int code = codeOfKeysym(keysyms[i]); code != 0)
            byCode_[static_cast<std::size_t>(code)].set(keycode);
    }
}

const KeyboardMap::Keycodes& KeyboardMap::keycodesOf(int code) const {
    // Static, because the returned reference must outlive the call.
    static const Keycodes none;
    if (code < 0 || code >= static_cast<int>(byCode_.size())) return none;
    return byCode_[static_cast<std::size_t>(code)];
}

KeyboardMap::Keycodes KeyboardMap::keycodesDown(KeyBits keymap) {
    Keycodes down;
    for (std::size_t keycode = 0; keycode < down.size(); ++keycode) {
        // Keycode 38, for example, is bit 6 of byte 4.
        if ((keymap[keycode / 8] >> (keycode % 8) & 1U) != 0) down.set(keycode);
    }
    return down;
}

} // namespace lirabel::platform::x11
