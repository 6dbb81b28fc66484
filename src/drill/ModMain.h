// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// Builds the set of the selected staff, range and shuffle choice into slots 1..N and writes the
// progress text. A staff and range with no set builds nothing and keeps the previous set.
void buildQuestionSet(Lirabel& app);

// questionOrder[1..N] from N exchanges of two positions drawn independently (not Fisher–Yates),
// from a generator reseeded at every call.
void shuffleOrder(Lirabel& app);

// Counters to 0, position 0, the set built again, the blank display, every button but next
// unavailable and the hints disabled.
void resetDrill(Lirabel& app);

// The step to the next question after a correct answer (and the body of the next command):
// wraps to question 1 of a new build at the end of the set. Does nothing while no set exists.
void advanceQuestion(Lirabel& app);

// Back, show note, show syllable, play sound and reset unavailable, in that order, and both key
// hints disabled: the buttons of position 0.
void disableDrillButtons(Lirabel& app);

// The two button refreshes that every step makes (show note, show syllable).
void refreshRevealButtons(Lirabel& app);

// Caption of Label8(1) and the look of the show-syllable button, from Check2, Check3 and
// whether Check3 is enabled (the trumpet staff). The caption names what Down still reveals.
void applySyllableButtonRule(Lirabel& app);

// The step of Back: to the previous question of the set, or from a missed note asked again to
// the set's question it follows.
void stepBackQuestion(Lirabel& app);

void showCurrentQuestion(Lirabel& app);

// Places the syllable of the current question: the upper slot for pictures up to 208 (the lowest
// notes), the lower slot above that, so it never covers its own note.
void showSyllable(Lirabel& app);

// Label2 follows the set's own count; a missed note asked again shows the number of the set's
// question it follows, marked with this sign (an arrow turning back, the same in every language).
inline constexpr const char* returningMark = "\u21BA";

void writeProgress(Lirabel& app);

// The trumpet staff is the one with fingerings.
inline bool onTrumpetStaff(const Lirabel& app) {
    return app.form.option1Selected() == 2;
}

} // namespace lirabel
