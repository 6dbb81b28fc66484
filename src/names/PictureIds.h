// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The picture catalogue's ids by name, for the logic, the catalogue and the tests alike. The
// question tables write note pictures by number, row by row as the music is written; the names
// here are the pictures the logic picks on its own.
namespace lirabel::picture {

inline constexpr int staff = 101;      // the empty five-line staff
inline constexpr int trebleClef = 102; // the staff with the G clef
inline constexpr int bassClef = 103;   // the staff with the F clef

// Notes: 201..251 by staff step, each step's natural, flat and sharp; 204 and 244 are not drawn.
inline constexpr int firstNote = 201;
inline constexpr int lastNote = 251;
inline constexpr int missingNotes[] = {204, 244};
// Notes up to this one (step -3, the lowest) show their syllable in the upper slot, the ones above
// it in the lower, so a syllable never covers its own note.
inline constexpr int lastNoteWithUpperSyllable = 208;

inline constexpr int blankSyllable = 300;
inline constexpr int syllableDo = 301; // ド
inline constexpr int syllableRe = 302; // レ
inline constexpr int syllableMi = 303; // ミ
inline constexpr int syllableFa = 304; // ファ
inline constexpr int syllableSo = 305; // ソ
inline constexpr int syllableLa = 306; // ラ
inline constexpr int syllableSi = 307; // シ

// B-flat trumpet fingerings, named by the valves held.
inline constexpr int blankFingering = 400;
inline constexpr int fingeringOpen = 401;
inline constexpr int fingering13 = 402;
inline constexpr int fingering12 = 403;
inline constexpr int fingering1 = 404;
inline constexpr int fingering2 = 405;
inline constexpr int fingering23 = 406;
inline constexpr int fingering123 = 407;

} // namespace lirabel::picture
