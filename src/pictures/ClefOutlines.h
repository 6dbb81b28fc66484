// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QString>

// The two clefs as outlines placed in their boxes of the 60 x 290 clef picture.
// They come from a music font's glyphs U+1D11E and U+1D122; when that font cannot be had, from
// hand-made paths of the same boxes. Outlines are built once per process and kept.

namespace lirabel::pictures {

enum class ClefSource { MusicFont, HandDrawn };

// The Debian font fonts-oflb-euterpe, read from its file so that no font configuration is needed.
inline const QString musicFontFile = QStringLiteral("/usr/share/fonts/truetype/euterpe/Euterpe.ttf");

// Whether the music font is there and has both clef glyphs.
bool musicFontAvailable();

// The clef from `source`; MusicFont gives the hand-made path too when the font is missing.
QPainterPath trebleClefPath(ClefSource source = ClefSource::MusicFont);
QPainterPath bassClefPath(ClefSource source = ClefSource::MusicFont);

// Builds both clefs from the music font ahead of their first use, on whichever thread has the
// time: a thread of its own while the window is built, so that its first picture finds them made.
// The application must exist, and outlive the call.
void prepareClefOutlines();

} // namespace lirabel::pictures
