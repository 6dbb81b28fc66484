// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/KeyboardMap.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using lirabel::platform::x11::KeyboardMap;

// The X protocol keeps keycodes within 8 to 255, so the table starts at 8 and row 0 belongs to
// keycode 8.
constexpr int minKeycode = 8;
// Column 0 holds the plain keysym and column 1 the shifted one.
constexpr int perKeycode = 2;

// A small keyboard in the shape the server sends: a US digit 1, an AZERTY key whose digit needs
// Shift, the pad 1 and 2 in both NumLock states, a pad 3 that carries only its NumLock-off keysym,
// a second key that also sends KP_1, the arrows, letters, Space, Esc and a modifier.
KeyboardMap testMap() {
    // Holds 248 keycodes times 2 columns, 496 entries. Zero is X's NoSymbol, so keycodes not
    // filled in below send nothing.
    std::vector<std::uint32_t> keysyms(static_cast<std::size_t>((256 - minKeycode) * perKeycode), 0);
    // Keycode 10 lands at (10 - 8) * 2 = 4 and 5, keycode 255 at the last two entries, 494 and
    // 495. Nothing checks the range, so keycodes must stay within 8 to 255.
    auto put = [&](int keycode, std::uint32_t plain, std::uint32_t shifted) {
        const auto at = static_cast<std::size_t>((keycode - minKeycode) * perKeycode);
        keysyms[at] = plain;
        keysyms[at + 1] = shifted;
    };
    put(9, XK_Escape, 0);
    put(10, XK_1, XK_exclam);
    put(11, XK_eacute, XK_2);
    put(38, XK_a, XK_A);
    put(50, XK_Shift_L, 0);
    put(54, XK_c, XK_C);
    put(65, XK_space, 0);
    // The pad digit sits in the second column here, so code 97 has to be found whichever column
    // names it.
    put(87, XK_KP_End, XK_KP_1);
    put(88, XK_KP_Down, XK_KP_2);
    put(89, XK_KP_Next, 0);
    put(113, XK_Left, 0);
    put(116, XK_Down, 0);
    put(200, XK_KP_1, 0);
    put(255, XK_h, XK_H);
    KeyboardMap map;
    map.build(minKeycode, perKeycode, keysyms);
    return map;
}

// Builds the 256-bit key state in the layout of an X keymap reply, one bit per keycode: keycode 10
// sets bit 2 of byte 1. An empty list means no key is down; keycodes must lie within 0 to 255.
KeyboardMap::Keycodes down(std::initializer_list<int> keycodes) {
    std::array<std::uint8_t, 32> keymap{};
    for (const int keycode : keycodes) keymap[static_cast<std::size_t>(keycode / 8)] |= 1U << (keycode % 8);
    return KeyboardMap::keycodesDown(keymap);
}

struct Case {
    const char* what;
    int code;
    std::initializer_list<int> keycodesDown;
    bool expected;
};

// Most codes are tried on their own key and on a lookalike, such as 49 on the digit row and on the
// pad. One matching key is enough, whatever else is held: 65 is found with keycodes 38 and 50 both
// down.
TEST(KeyboardMap, FindsEachCodeOnItsOwnKeysOnly) {
    const KeyboardMap map = testMap();
    const Case cases[] = {
        {"digit 1 on the digit row", 49, {10}, true},
        {"digit 1 is not the pad 1", 49, {87}, false},
        {"pad 1 (NumLock off keysym first)", 97, {87}, true},
        {"pad 1 on a second key", 97, {200}, true},
        {"pad 3 by its NumLock-off keysym alone", 99, {89}, true},
        {"pad 1 is not the digit row 1", 97, {10}, false},
        {"digit 2 that needs Shift (AZERTY)", 50, {11}, true},
        {"pad 2 is not the Down arrow", 98, {116}, false},
        {"Down arrow is not the pad 2", 40, {88}, false},
        {"Down arrow", 40, {116}, true},
        {"Left arrow", 37, {113}, true},
        {"letter C", 67, {54}, true},
        {"letter A with another key down", 65, {38, 50}, true},
        {"letter C while A is down", 67, {38}, false},
        {"letter H on the highest keycode", 72, {255}, true},
        {"Space", 32, {65}, true},
        {"Esc", 27, {9}, true},
        {"nothing down", 67, {}, false},
        {"code 0 never matches a key without a code", 0, {50}, false},
        {"code outside the table", 300, {10, 54}, false},
        {"negative code", -1, {10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.anyDown(c.code, down(c.keycodesDown)), c.expected) << c.what;
    }
}

TEST(KeyboardMap, RebuildForgetsTheOldMapping) {
    KeyboardMap map = testMap();
    // The layout changes: keycode 10 now sends a letter.
    std::vector<std::uint32_t> keysyms(static_cast<std::size_t>((256 - minKeycode) * perKeycode), 0);
    // The only filled entry, index 4, is the plain column of keycode 10.
    keysyms[static_cast<std::size_t>((10 - minKeycode) * perKeycode)] = XK_q;
    // Builds again on the map that already holds the first layout; a fresh map would not show
    // leftovers.
    map.build(minKeycode, perKeycode, keysyms);
    EXPECT_FALSE(map.anyDown(49, down({10})));
    EXPECT_TRUE(map.anyDown(81, down({10})));
    // Keycode 54 has no keysym in the new table, so C must vanish even though no other key took
    // its place.
    EXPECT_FALSE(map.anyDown(67, down({54})));
}

} // namespace
