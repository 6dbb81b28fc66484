// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/Catalogue.h"

#include "names/PictureIds.h"
#include "pictures/Pictures.h"
#include "pictures/StaffGeometry.h"

namespace lirabel::pictures {
namespace {

// The catalogue of notes: by step, the natural, flat and sharp ids (0 where there is none).
struct NoteRow {
    int step, natural, flat, sharp;
};
// The steps run from -7 to 19 without a gap, and each id from 201 to 251 except 204 and 244 stands
// in exactly one cell. Keep this in line with allIds: a note id listed there but absent here would
// have no family and no valid size.
constexpr std::array<NoteRow, 27> noteRows{{
    {-7, 201, 0, 0},    {-6, 202, 0, 0},     {-5, 203, 0, 0},     {-4, 205, 0, 206},  {-3, 208, 207, 0},
    {-2, 209, 0, 210},  {-1, 212, 211, 213}, {0, 215, 214, 0},    {1, 216, 0, 217},   {2, 219, 218, 220},
    {3, 222, 221, 223}, {4, 225, 224, 0},    {5, 226, 0, 227},    {6, 229, 228, 230}, {7, 232, 231, 0},
    {8, 233, 0, 234},   {9, 236, 235, 237},  {10, 239, 238, 240}, {11, 242, 241, 0},  {12, 243, 0, 0},
    {13, 245, 0, 0},    {14, 246, 0, 0},     {15, 247, 0, 0},     {16, 248, 0, 0},    {17, 249, 0, 0},
    {18, 250, 0, 0},    {19, 251, 0, 0},
}};

// Filled at compile time: 3 staff and clef ids, 49 notes (51 numbers less the 2 missing), 8
// syllable ids and 8 fingering ids make 68. One id more would write past the array and fail to
// compile, but one fewer would leave a 0 at the end unnoticed.
constexpr std::array<int, 68> allIds = [] {
    std::array<int, 68> ids{};
    std::size_t n = 0;
    for (int id : {picture::staff, picture::trebleClef, picture::bassClef}) ids[n++] = id;
    for (int id = picture::firstNote; id <= picture::lastNote; ++id)
        if (id != picture::missingNotes[0] && id != picture::missingNotes[1]) ids[n++] = id;
    for (int id = picture::blankSyllable; id <= picture::syllableSi; ++id) ids[n++] = id;
    for (int id = picture::blankFingering; id <= picture::fingering123; ++id) ids[n++] = id;
    return ids;
}();

} // namespace

// The span views a constant that lives as long as the program, so callers may keep it.
std::span<const int> catalogueIds() {
    return allIds;
}

std::optional<NoteGlyph> noteGlyph(int id) {
    // Without this test 0 would match the first row's empty flat cell and come back as a flat on
    // step -7.
    if (id <= 0) return std::nullopt; // 0 marks the empty cells of the table
    // For example, 206 passes the first three rows and matches the sharp cell of the fourth,
    // giving step -4 with a sharp.
    for (const NoteRow& row : noteRows) {
        if (id == row.natural) return NoteGlyph{row.step, Accidental::Natural};
        if (id == row.flat) return NoteGlyph{row.step, Accidental::Flat};
        if (id == row.sharp) return NoteGlyph{row.step, Accidental::Sharp};
    }
    return std::nullopt;
}

std::optional<Family> familyOf(int id) {
    switch (id) {
    case picture::staff: return Family::Staff;
    case picture::trebleClef: return Family::TrebleClef;
    case picture::bassClef: return Family::BassClef;
    case picture::blankSyllable: return Family::BlankSyllable;
    case picture::blankFingering: return Family::BlankFingering;
    default: break;
    }
    // The blanks 300 and 400 have already returned above, so these ranges start one past them.
    if (id > picture::blankSyllable && id <= picture::syllableSi) return Family::Syllable;
    if (id > picture::blankFingering && id <= picture::fingering123) return Family::Fingering;
    // Notes are looked up rather than tested as a range, so 204 and 244 end with no family.
    if (noteGlyph(id)) return Family::Note;
    return std::nullopt;
}

// The blank 300 gives nullopt just as an unknown id does; familyOf tells the two apart.
std::optional<SyllableGlyph> syllableGlyph(int id) {
    // Columns and rows of each drawing.
    switch (id) {
    case picture::syllableDo: return SyllableGlyph{QStringLiteral("ド"), {}, {3, 4, 22, 37}};
    case picture::syllableRe: return SyllableGlyph{QStringLiteral("レ"), {}, {1, 7, 24, 33}};
    case picture::syllableMi: return SyllableGlyph{QStringLiteral("ミ"), {}, {2, 4, 19, 35}};
    case picture::syllableFa:
        return SyllableGlyph{QStringLiteral("フ"), QStringLiteral("ァ"), {1, 0, 25, 37}};
    case picture::syllableSo: return SyllableGlyph{QStringLiteral("ソ"), {}, {2, 5, 23, 34}};
    case picture::syllableLa: return SyllableGlyph{QStringLiteral("ラ"), {}, {1, 4, 23, 36}};
    case picture::syllableSi: return SyllableGlyph{QStringLiteral("シ"), {}, {0, 6, 25, 34}};
    default: return std::nullopt;
    }
}

std::optional<FingeringGlyph> fingeringGlyph(int id) {
    switch (id) {
    case picture::fingeringOpen: return FingeringGlyph{'0', false, false};
    case picture::fingering13: return FingeringGlyph{'1', false, true};
    case picture::fingering12: return FingeringGlyph{'1', true, false};
    case picture::fingering1: return FingeringGlyph{'1', false, false};
    // Without the first valve the top place stays empty; '0' there is kept for the open fingering.
    case picture::fingering2: return FingeringGlyph{std::nullopt, true, false};
    case picture::fingering23: return FingeringGlyph{std::nullopt, true, true};
    case picture::fingering123: return FingeringGlyph{'1', true, true};
    default: return std::nullopt;
    }
}

QSize pictureSize(int id) {
    using namespace geometry;
    const auto family = familyOf(id);
    // A default QSize is -1 by -1, so an unknown id can be told by isValid().
    if (!family) return {};
    switch (*family) {
    case Family::Staff:
    case Family::Note: return {staffWidth, staffHeight};
    case Family::TrebleClef:
    case Family::BassClef: return {clefWidth, staffHeight};
    case Family::BlankSyllable:
    case Family::Syllable: return {syllableWidth, syllableHeight};
    case Family::BlankFingering:
    case Family::Fingering: return {fingeringWidth, fingeringHeight};
    }
    // Each family returns inside the switch; leaving out a default lets compilers warn when a new
    // family has no size.
    return {};
}

} // namespace lirabel::pictures
