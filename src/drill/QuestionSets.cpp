// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/QuestionSets.h"

#include "names/KeyCodes.h"
#include "names/PictureIds.h"

#include <array>

namespace lirabel {
namespace {

constexpr std::int32_t A = key::letterA, B = key::letterB, C = key::letterC, D = key::letterD,
                       E = key::letterE, F = key::letterF, G = key::letterG;
// Fixed-do syllables: ド レ ミ ファ ソ ラ シ.
constexpr std::int32_t DO = picture::syllableDo, RE = picture::syllableRe, MI = picture::syllableMi,
                       FA = picture::syllableFa, SO = picture::syllableSo, LA = picture::syllableLa,
                       SI = picture::syllableSi;

// The same 23 staff positions, from E3 below the treble staff up to F6 above it.
constexpr std::array<QuestionRow, 23> treble{{
    {201, E, MI, -8, 0}, {202, F, FA, -7, 0}, {203, G, SO, -5, 0}, {205, A, LA, -3, 0}, {208, B, SI, -1, 0},
    {209, C, DO, 0, 0},  {212, D, RE, 2, 0},  {215, E, MI, 4, 0},  {216, F, FA, 5, 0},  {219, G, SO, 7, 0},
    {222, A, LA, 9, 0},  {225, B, SI, 11, 0}, {226, C, DO, 12, 0}, {229, D, RE, 14, 0}, {232, E, MI, 16, 0},
    {233, F, FA, 17, 0}, {236, G, SO, 19, 0}, {239, A, LA, 21, 0}, {242, B, SI, 23, 0}, {243, C, DO, 24, 0},
    {245, D, RE, 26, 0}, {246, E, MI, 28, 0}, {247, F, FA, 29, 0},
}};

// Read in the bass clef the same positions run from G1 up to A4.
constexpr std::array<QuestionRow, 23> bass{{
    {201, G, SO, -29, 0}, {202, A, LA, -27, 0}, {203, B, SI, -25, 0}, {205, C, DO, -24, 0},
    {208, D, RE, -22, 0}, {209, E, MI, -20, 0}, {212, F, FA, -19, 0}, {215, G, SO, -17, 0},
    {216, A, LA, -15, 0}, {219, B, SI, -13, 0}, {222, C, DO, -12, 0}, {225, D, RE, -10, 0},
    {226, E, MI, -8, 0},  {229, F, FA, -7, 0},  {232, G, SO, -5, 0},  {233, A, LA, -3, 0},
    {236, B, SI, -1, 0},  {239, C, DO, 0, 0},   {242, D, RE, 2, 0},   {243, E, MI, 4, 0},
    {245, F, FA, 5, 0},   {246, G, SO, 7, 0},   {247, A, LA, 9, 0},
}};

// B-flat trumpet, written A3 to C6 with both spellings of each accidental; sounds a tone lower.
constexpr std::array<QuestionRow, 39> trumpet{{
    {205, A, LA, -5, 403}, {206, A, LA, -4, 404}, {207, B, SI, -4, 404}, {208, B, SI, -3, 405},
    {209, C, DO, -2, 401}, {210, C, DO, -1, 407}, {211, D, RE, -1, 407}, {212, D, RE, 0, 402},
    {213, D, RE, 1, 406},  {214, E, MI, 1, 406},  {215, E, MI, 2, 403},  {216, F, FA, 3, 404},
    {217, F, FA, 4, 405},  {218, G, SO, 4, 405},  {219, G, SO, 5, 401},  {220, G, SO, 6, 406},
    {221, A, LA, 6, 406},  {222, A, LA, 7, 403},  {223, A, LA, 8, 404},  {224, B, SI, 8, 404},
    {225, B, SI, 9, 405},  {226, C, DO, 10, 401}, {227, C, DO, 11, 403}, {228, D, RE, 11, 403},
    {229, D, RE, 12, 404}, {230, D, RE, 13, 405}, {231, E, MI, 13, 405}, {232, E, MI, 14, 401},
    {233, F, FA, 15, 404}, {234, F, FA, 16, 405}, {235, G, SO, 16, 405}, {236, G, SO, 17, 401},
    {237, G, SO, 18, 406}, {238, A, LA, 18, 406}, {239, A, LA, 19, 403}, {240, A, LA, 20, 404},
    {241, B, SI, 20, 404}, {242, B, SI, 21, 405}, {243, C, DO, 22, 401},
}};

// The natural notes of a two-turn signal bugle, written C4 to C6; it sounds a major third lower.
constexpr std::array<QuestionRow, 6> bugle{{
    {209, C, DO, -4, 0},
    {219, G, SO, 3, 0},
    {226, C, DO, 8, 0},
    {232, E, MI, 12, 0},
    {236, G, SO, 15, 0},
    {243, C, DO, 20, 0},
}};

// Flute, middle C up to C7 above the fifth ledger line.
constexpr std::array<QuestionRow, 22> flute{{
    {209, C, DO, 0, 0},  {212, D, RE, 2, 0},  {215, E, MI, 4, 0},  {216, F, FA, 5, 0},  {219, G, SO, 7, 0},
    {222, A, LA, 9, 0},  {225, B, SI, 11, 0}, {226, C, DO, 12, 0}, {229, D, RE, 14, 0}, {232, E, MI, 16, 0},
    {233, F, FA, 17, 0}, {236, G, SO, 19, 0}, {239, A, LA, 21, 0}, {242, B, SI, 23, 0}, {243, C, DO, 24, 0},
    {245, D, RE, 26, 0}, {246, E, MI, 28, 0}, {247, F, FA, 29, 0}, {248, G, SO, 31, 0}, {249, A, LA, 33, 0},
    {250, B, SI, 35, 0}, {251, C, DO, 36, 0},
}};

// Rows a..b of a list, counted from 1.
template <std::size_t N>
std::span<const QuestionRow> rows(const std::array<QuestionRow, N>& list, std::size_t a, std::size_t b) {
    return std::span<const QuestionRow>(list).subspan(a - 1, b - a + 1);
}

} // namespace

std::span<const QuestionRow> pianoTrebleRows() {
    return treble;
}
std::span<const QuestionRow> pianoBassRows() {
    return bass;
}
std::span<const QuestionRow> trumpetRows() {
    return trumpet;
}
std::span<const QuestionRow> bugleRows() {
    return bugle;
}
std::span<const QuestionRow> fluteRows() {
    return flute;
}

QuestionSet questionSetFor(int staff, int range) {
    if (staff == 0 || staff == 1) {
        const auto& list = staff == 0 ? treble : bass;
        if (range == 0) return {rows(list, 6, 18), false};
        if (range == 1) return {rows(list, 4, 20), false};
        if (range == 2) return {rows(list, 1, 23), false};
    }
    if (staff == 2) {
        if (range == 0) return {rows(trumpet, 5, 35), true};
        if (range == 1) return {rows(trumpet, 1, 39), true};
    }
    if (staff == 3) return {bugle, false};
    if (staff == 4) return {flute, false};
    return {{}, false};
}

} // namespace lirabel
