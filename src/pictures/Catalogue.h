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

struct NoteSpec {
    int step = 0;
    Accidental accidental = Accidental::Natural;
};

// A box of whole pixels, both ends included.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct SyllableSpec {
    QString large; // the syllable, or its large kana
    QString small; // the small kana after it (ファ), else empty
    PixelBox box;  // the columns and rows the drawing fills
};

// The digit places of a fingering picture: top (0 or 1), middle (2), bottom (3).
struct FingeringSpec {
    std::optional<char> top;
    bool middle = false;
    bool bottom = false;
};

// Every id of the catalogue, in id order (68 ids).
std::span<const int> catalogueIds();

std::optional<Family> familyOf(int id);
std::optional<NoteSpec> noteSpec(int id);
std::optional<SyllableSpec> syllableSpec(int id);
std::optional<FingeringSpec> fingeringSpec(int id);

} // namespace lirabel::pictures
