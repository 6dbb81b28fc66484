// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>

// What each catalogue id shows, as data: no drawing here.

namespace lirabel::pictures {

enum class Family { Staff, TrebleClef, BassClef, Note, BlankSyllable, Syllable, BlankFingering, Fingering };

enum class Accidental { Natural, Flat, Sharp };

// What a note picture draws: its head on a step of the staff (0 the bottom line, one per line or
// space) and the sign before it.
struct NoteGlyph {
    int step = 0;
    Accidental accidental = Accidental::Natural;
};

// A box of whole pixels, both ends included.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// What a syllable picture draws.
struct SyllableGlyph {
    QString large; // the syllable, or its large kana
    QString small; // the small kana after it (ファ), else empty
    PixelBox box;  // the columns and rows the drawing fills
};

// The digit places of a fingering picture: top (0 or 1), middle (2), bottom (3).
struct FingeringGlyph {
    std::optional<char> top;
    bool middle = false;
    bool bottom = false;
};

// Every id of the catalogue, in id order (68 ids).
std::span<const int> catalogueIds();

std::optional<Family> familyOf(int id);
std::optional<NoteGlyph> noteGlyph(int id);
std::optional<SyllableGlyph> syllableGlyph(int id);
std::optional<FingeringGlyph> fingeringGlyph(int id);

} // namespace lirabel::pictures
