// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DrillState.h"

#include <optional>
#include <vector>

// Answer times. A question's clock starts when the window presents the first frame that shows it
// and stops at the time stamped on the input event that answers it (a key's own timestamp, a
// played note's onset), never at the moment a command loop gets round to it. Only the first
// answer to each showing is timed: a retry after a wrong answer measures the retry, not the
// reading. Nothing of it is written anywhere; a pass's times live until its wrap.
namespace lirabel {

// A new question is on show: its clock waits for its first frame.
void startQuestionTiming(AnswerTiming& timing);

// The window has presented a frame showing the question on show, at `atMs`. Only the first frame
// of a showing counts.
void questionPresented(AnswerTiming& timing, std::int64_t atMs);

// The answer to the question on show, given by an input event stamped `atMs`. Times the showing's
// first answer, if its first frame is known and the stamp is too; an answer stamped before the
// frame (typed ahead) counts as 0 ms.
void noteAnswerTime(AnswerTiming& timing, const QuestionRow& row, std::int64_t atMs);

// The middle answer and the three slowest of a pass, or nothing for a pass without a timed
// answer. The middle answer is the one at the middle of the pass's times sorted (the faster of
// the two middle ones for an even count), so its note and time are both an answer's own. Equal
// times keep the order they were answered in.
std::optional<AnswerSummary> summarizeAnswerTimes(const std::vector<TimedAnswer>& pass);

// At a wrap: the pass's summary, and a fresh pass.
std::optional<AnswerSummary> takePassSummary(AnswerTiming& timing);

// Everything forgotten: every reset, and unticking the choice.
void clearAnswerTiming(AnswerTiming& timing);

} // namespace lirabel
