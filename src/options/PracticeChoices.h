// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// The context menu's practice item. Clearing "missed notes again" forgets the notes on its list;
// a missed note on show stays until the next step.
void chooseMissedAgain(Lirabel& app, bool on);

// Answer times: ticking starts timing with the next question shown; clearing forgets the pass's
// times and takes a summary on show off the staff.
void chooseAnswerTimes(Lirabel& app, bool on);

} // namespace lirabel
