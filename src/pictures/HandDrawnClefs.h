// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>

// Hand-made clef outlines, used when the music font is missing: drawn in a box of their own and
// fitted into the clef boxes by the caller. The bass clef's last two subpaths are its dots.

namespace lirabel::pictures {

QPainterPath handDrawnTrebleClef();
QPainterPath handDrawnBassClef();

} // namespace lirabel::pictures
