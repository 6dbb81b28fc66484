// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Virtual-key codes the drill speaks (Windows numbering, which the key table is written in).
namespace lirabel::key {

inline constexpr int leftMouse = 1;
inline constexpr int esc = 27;
inline constexpr int space = 32;
inline constexpr int left = 37;
inline constexpr int up = 38;
inline constexpr int right = 39;
inline constexpr int down = 40;
inline constexpr int digit0 = 48; // 48..51 the digit row 0..3
// 65..90 the letters, always as capitals; the drill answers with A..H.
inline constexpr int letterA = 65;
inline constexpr int letterB = 66;
inline constexpr int letterC = 67;
inline constexpr int letterD = 68;
inline constexpr int letterE = 69;
inline constexpr int letterF = 70;
inline constexpr int letterG = 71;
inline constexpr int letterH = 72; // German B, taken as B
inline constexpr int numpad0 = 96; // 96..99 the numeric pad 0..3

inline constexpr int valveCount = 4; // valve keys 0 (the open note) and 1..3

// The digit row's 0..3 and the numeric pad's 0..3.
constexpr bool isValveKey(int code) {
    return (code >= digit0 && code < digit0 + valveCount) || (code >= numpad0 && code < numpad0 + valveCount);
}

// Valve 0..3 of a valve key.
constexpr int valveOf(int code) {
    return code >= numpad0 ? code - numpad0 : code - digit0;
}

} // namespace lirabel::key
