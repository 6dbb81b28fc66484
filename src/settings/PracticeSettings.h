// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// The practice choices in their own section [Practice]: MissedAgain and AnswerTimes, any number but 0 for on.
// A missing key or a value that is no number leaves the choice off.
void restorePracticeChoices(Lirabel& app);

// Writes [Practice] only when the user chose something in the menu during this run; nothing of
// what was practised is ever written, only the choices.
void savePracticeChoices(Lirabel& app);

} // namespace lirabel
