// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a written note name says about a question, worked out from the music rather than copied
// from the program's lists: the letter key, the fixed-do syllable picture, the sounding pitch and
// the note picture for the staff position. A typo in one row of a built-in set then shows up as a
// disagreement with its own note name.

#include "names/PictureIds.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lirabel::test::music {

inline constexpr std::string_view letters = "CDEFGAB";

// "C4", "A#3", "Bb3": scientific pitch, C4 is middle C.
struct Pitch {
    int letterIndex; // 0 C .. 6 B
    int accidental;  // -1 flat, 0 natural, +1 sharp
    int octave;
};

inline Pitch parse(std::string_view name) {
    if (name.size() < 2) throw std::invalid_argument(std::string(name));
    const auto at = letters.find(name[0]);
    if (at == std::string_view::npos) throw std::invalid_argument(std::string(name));
    Pitch p{static_cast<int>(at), 0, 0};
    std::size_t i = 1;
    if (name[i] == '#')
        p.accidental = 1, ++i;
    else if (name[i] == 'b')
        p.accidental = -1, ++i;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9')
        throw std::invalid_argument(std::string(name));
    p.octave = name[i] - '0';
    return p;
}

// Key code of the letter as written, accidental dropped: 'A' 65 .. 'G' 71.
inline int letterCode(std::string_view name) {
    return name[0];
}

// ド レ ミ ファ ソ ラ シ are 301..307 in the order C D E F G A B.
inline int syllablePicture(std::string_view name) {
    return picture::syllableDo + parse(name).letterIndex;
}

// Semitones above middle C of the note as written.
inline int writtenSemitone(std::string_view name) {
    static constexpr std::array<int, 7> naturals{0, 2, 4, 5, 7, 9, 11};
    const Pitch p = parse(name);
    return 12 * (p.octave - 4) + naturals[static_cast<std::size_t>(p.letterIndex)] + p.accidental;
}

enum class Clef { treble, bass };

// Staff step: 0 is the bottom line, each line or space one step. The bottom line of the treble
// staff is E4, of the bass staff G2.
inline int staffStep(std::string_view name, Clef clef) {
    const Pitch p = parse(name);
    const int diatonic = 7 * p.octave + p.letterIndex;
    const int bottomLine = clef == Clef::treble ? 7 * 4 + 2 : 7 * 2 + 4;
    return diatonic - bottomLine;
}

// The note pictures by staff step, as flat / natural / sharp (0 where the catalogue has none).
inline int notePicture(int step, int accidental) {
    static constexpr int lowest = -7;
    static constexpr std::array<std::array<int, 3>, 27> byStep{{
        {0, 201, 0},     // -7
        {0, 202, 0},     // -6
        {0, 203, 0},     // -5
        {0, 205, 206},   // -4
        {207, 208, 0},   // -3
        {0, 209, 210},   // -2
        {211, 212, 213}, // -1
        {214, 215, 0},   // 0, bottom line
        {0, 216, 217},   // 1
        {218, 219, 220}, // 2
        {221, 222, 223}, // 3
        {224, 225, 0},   // 4, middle line
        {0, 226, 227},   // 5
        {228, 229, 230}, // 6
        {231, 232, 0},   // 7
        {0, 233, 234},   // 8, top line
        {235, 236, 237}, // 9
        {238, 239, 240}, // 10
        {241, 242, 0},   // 11
        {0, 243, 0},     // 12
        {0, 245, 0},     // 13
        {0, 246, 0},     // 14
        {0, 247, 0},     // 15
        {0, 248, 0},     // 16
        {0, 249, 0},     // 17
        {0, 250, 0},     // 18
        {0, 251, 0},     // 19
    }};
    const int index = step - lowest;
    if (index < 0 || index >= static_cast<int>(byStep.size())) return 0;
    return byStep[static_cast<std::size_t>(index)][static_cast<std::size_t>(accidental + 1)];
}

inline int notePicture(std::string_view name, Clef clef) {
    return notePicture(staffStep(name, clef), parse(name).accidental);
}

// The valves of a B-flat trumpet for each written pitch from A3 (-3) to C6 (+24); both spellings
// of a pitch share one fingering.
inline std::string_view trumpetValves(std::string_view name) {
    static constexpr int lowest = -3;
    static constexpr std::array<std::string_view, 28> chart{
        "1+2", "1",     "2",                                                        // A3 A#3 B3
        "0",   "1+2+3", "1+3", "2+3", "1+2", "1", "2", "0", "2+3", "1+2", "1", "2", // C4 .. B4
        "0",   "1+2",   "1",   "2",   "0",   "1", "2", "0", "2+3", "1+2", "1", "2", // C5 .. B5
        "0",                                                                        // C6
    };
    const int index = writtenSemitone(name) - lowest;
    if (index < 0 || index >= static_cast<int>(chart.size())) return "?";
    return chart[static_cast<std::size_t>(index)];
}

// The fingering pictures by the valves they show.
inline int fingeringPicture(std::string_view valves) {
    static constexpr std::array<std::string_view, 7> byId{"0", "1+3", "1+2", "1", "2", "2+3", "1+2+3"};
    for (std::size_t i = 0; i < byId.size(); ++i)
        if (byId[i] == valves) return picture::fingeringOpen + static_cast<int>(i);
    return 0;
}

// One row of the question table, as the music says it should read.
struct ExpectedRow {
    std::int32_t notePicture;
    std::int32_t namePicture;
    std::int32_t fingeringPicture; // 0: the set writes none
    std::int32_t semitone;
    std::int32_t letterCode;
};

// The written notes of each built-in list, in list order.
inline constexpr const char* trebleNotes[] = {"E3", "F3", "G3", "A3", "B3", "C4", "D4", "E4",
                                              "F4", "G4", "A4", "B4", "C5", "D5", "E5", "F5",
                                              "G5", "A5", "B5", "C6", "D6", "E6", "F6"};
// The same 23 staff positions under the bass clef.
inline constexpr const char* bassNotes[] = {"G1", "A1", "B1", "C2", "D2", "E2", "F2", "G2",
                                            "A2", "B2", "C3", "D3", "E3", "F3", "G3", "A3",
                                            "B3", "C4", "D4", "E4", "F4", "G4", "A4"};
inline constexpr const char* trumpetNotes[] = {
    "A3",  "A#3", "Bb3", "B3",  "C4",  "C#4", "Db4", "D4",  "D#4", "Eb4", "E4",  "F4", "F#4",
    "Gb4", "G4",  "G#4", "Ab4", "A4",  "A#4", "Bb4", "B4",  "C5",  "C#5", "Db5", "D5", "D#5",
    "Eb5", "E5",  "F5",  "F#5", "Gb5", "G5",  "G#5", "Ab5", "A5",  "A#5", "Bb5", "B5", "C6"};
inline constexpr const char* bugleNotes[] = {"C4", "G4", "C5", "E5", "G5", "C6"};
inline constexpr const char* fluteNotes[] = {"C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5",
                                             "D5", "E5", "F5", "G5", "A5", "B5", "C6", "D6",
                                             "E6", "F6", "G6", "A6", "B6", "C7"};

// How an instrument reads and sounds its written notes.
struct Reading {
    Clef clef;
    int transposition; // sounding minus written, in semitones
    bool fingerings;
};

inline constexpr Reading pianoTreble{Clef::treble, 0, false};
inline constexpr Reading pianoBass{Clef::bass, 0, false};
inline constexpr Reading bbTrumpet{Clef::treble, -2, true};    // in B-flat: a tone below
inline constexpr Reading signalBugle{Clef::treble, -4, false}; // a major third below
inline constexpr Reading flute{Clef::treble, 0, false};

inline ExpectedRow expectedRow(std::string_view name, const Reading& reading) {
    return {notePicture(name, reading.clef), syllablePicture(name),
            reading.fingerings ? fingeringPicture(trumpetValves(name)) : 0,
            writtenSemitone(name) + reading.transposition, letterCode(name)};
}

} // namespace lirabel::test::music
