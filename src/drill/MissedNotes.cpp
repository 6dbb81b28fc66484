// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/MissedNotes.h"

#include <algorithm>

namespace lirabel {
namespace {

MissedNote* find(MissedNotes& missed, const QuestionRow& row) {
    const auto it = std::find_if(missed.notes.begin(), missed.notes.end(),
                                 [&](const MissedNote& n) { return n.row == row; });
    return it == missed.notes.end() ? nullptr : &*it;
}

} // namespace

void noteMissedAnswer(MissedNotes& missed, const QuestionRow& shown, bool correct) {
    MissedNote* note = find(missed, shown);
    if (!correct) {
        const std::int64_t due = missed.shown + missedReturnAfter;
        if (note) {
            note->rightInARow = 0;
            note->dueAt = due;
        } else {
            missed.notes.push_back({shown, 0, due});
        }
        return;
    }
    if (!note) return;
    // Whatever return is already planned stays: after a miss and its right retry the note still
    // comes back within four questions, and that answer decides whether it leaves.
    if (++note->rightInARow >= 2) missed.notes.erase(missed.notes.begin() + (note - missed.notes.data()));
}

std::optional<QuestionRow> takeDueReturn(MissedNotes& missed, bool mayReturn) {
    const std::int64_t showing = ++missed.shown;
    if (!mayReturn) return std::nullopt;
    MissedNote* due = nullptr;
    for (MissedNote& n : missed.notes)
        if (n.dueAt <= showing && (!due || n.dueAt < due->dueAt)) due = &n;
    if (!due) return std::nullopt;
    due->dueAt = showing + missedAgainAfter;
    return due->row;
}

void putBackReturn(MissedNotes& missed) {
    if (!missed.returning) return;
    if (MissedNote* note = find(missed, *missed.returning)) note->dueAt = missed.shown + 1;
    missed.returning.reset();
}

void clearMissedNotes(MissedNotes& missed) {
    missed = MissedNotes{};
}

} // namespace lirabel
