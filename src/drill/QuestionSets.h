// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DrillState.h"

#include <cstdint>
#include <span>

namespace lirabel {

// A set: rows first..first+count-1 of one list, renumbered from 1.
struct QuestionSet {
    std::span<const QuestionRow> rows;
    bool writesFingering;
};

// The built-in lists.
std::span<const QuestionRow> pianoTrebleRows(); // 23 rows
std::span<const QuestionRow> pianoBassRows();   // 23 rows, same pictures read in the bass clef
std::span<const QuestionRow> trumpetRows();     // 39 rows, sounding a tone below the written note
std::span<const QuestionRow> bugleRows();       // 6 rows, sounding a major third below
std::span<const QuestionRow> fluteRows();       // 22 rows

// The set for a staff (Option1 index) and range (Option2 index), or an empty span of rows when
// the pair has none. The first matching line of the choice table wins.
QuestionSet questionSetFor(int staff, int range);

} // namespace lirabel
