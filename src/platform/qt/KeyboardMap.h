// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace lirabel::platform::x11 {

// The virtual-key code a keysym stands for, 0 if none: letters in either case, the digit row, the
// numeric pad with NumLock on or off, Space, Esc and the arrows. Kept free of X headers' names so
// the tests can feed it made-up keyboard maps.
int codeOfKeysym(std::uint32_t keysym);

// Which X keycodes carry each virtual-key code under one keyboard mapping. A code is carried by
// every keycode that has one of its keysyms in any column, so a digit that needs Shift (as on
// AZERTY) or a second layout group still finds its key.
class KeyboardMap {
public:
    using Keycodes = std::bitset<256>;
    // The 32 bytes of a keymap query: bit k % 8 of byte k / 8 is set while keycode k is down.
    using KeyBits = std::span<const std::uint8_t, 32>;

    // keysyms holds keysymsPerKeycode entries for each keycode from minKeycode on.
    void build(int minKeycode, int keysymsPerKeycode, std::span<const std::uint32_t> keysyms);

    // Empty for a code outside 0..255 or one no key carries.
    const Keycodes& keycodesOf(int code) const;

    // The keycodes a keymap query reports down.
    static Keycodes keycodesDown(KeyBits keymap);

    bool anyDown(int code, const Keycodes& down) const { return (keycodesOf(code) & down).any(); }

private:
    std::array<Keycodes, 256> byCode_{};
};

} // namespace lirabel::platform::x11
