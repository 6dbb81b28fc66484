// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/Catalogue.h"

#include <QPainterPath>

// The syllable and fingering drawings as outlines of font glyphs, each fitted into the box that
// its design gives it. The fonts are named explicitly: a generic family would draw the katakana
// from whatever font comes first. A missing font gives the fallback font's outlines, never a crash.

namespace lirabel::pictures {

inline constexpr const char* syllableFontFamily = "Noto Sans CJK JP";
inline constexpr const char* digitFontFamily = "Noto Serif CJK JP";
inline constexpr const char* digitFallbackFamily = "DejaVu Serif";

QPainterPath syllablePath(const SyllableGlyph& syllable);
QPainterPath fingeringPath(const FingeringGlyph& fingering);

} // namespace lirabel::pictures
