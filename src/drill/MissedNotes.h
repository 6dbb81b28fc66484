// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DrillState.h"

#include <optional>

// Missed notes asked again. A note answered wrong comes back between the set's own questions:
// within the next four questions, then again at least eight questions later, until it has been
// answered right twice in a row (the right retry of the question it was missed on counts as the
// first), and then it leaves the list. The set's order is never touched: a returning note takes
// no slot of the table. The schedule depends only on the order the questions are shown in and on
// the answers given, and draws no random numbers.
//
// Showings are counted as they come (Right, or the move-on after a right answer), returning notes
// included; Back counts none. Each call costs a walk of the list, which holds at most the notes of
// one set.
namespace lirabel {

// Questions between a miss and its return: it is the third question shown after the one missed.
inline constexpr int missedReturnAfter = 3;
// Questions between a return and the next one, for a note still not right twice in a row.
inline constexpr int missedAgainAfter = 8;

// An answer to the question on show: a miss puts its note on the list (or back to the start of
// its schedule); a right answer to a listed note counts towards its leaving.
void noteMissedAnswer(MissedNotes& missed, const QuestionRow& shown, bool correct);

// Counts one more showing and says which listed note, if any, is due at it: the one longest due,
// the first missed among equals. The note taken is due again missedAgainAfter showings later.
// Nothing is taken while mayReturn is false (right after another returning note, or at the end of
// the set, where the wrap comes first): the showing is counted and the note stays due for the next
// chance.
std::optional<QuestionRow> takeDueReturn(MissedNotes& missed, bool mayReturn);

// Back from a returning note: it is asked again at the next step on.
void putBackReturn(MissedNotes& missed);

// Empties the list and the count: every reset, and unticking the choice.
void clearMissedNotes(MissedNotes& missed);

} // namespace lirabel
