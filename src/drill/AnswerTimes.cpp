// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/AnswerTimes.h"

#include <algorithm>
#include <numeric>

namespace lirabel {

void startQuestionTiming(AnswerTiming& timing) {
    timing.showing += 1;
    timing.shownAt = noInputTime;
    timing.answered = false;
}

void questionPresented(AnswerTiming& timing, std::int64_t atMs) {
    if (timing.shownAt == noInputTime && atMs != noInputTime) timing.shownAt = atMs;
}

void noteAnswerTime(AnswerTiming& timing, const QuestionRow& row, std::int64_t atMs) {
    if (timing.answered || timing.shownAt == noInputTime || atMs == noInputTime) return;
    timing.answered = true;
    timing.pass.push_back({row, std::max<std::int64_t>(0, atMs - timing.shownAt)});
}

std::optional<AnswerSummary> summarizeAnswerTimes(const std::vector<TimedAnswer>& pass) {
    if (pass.empty()) return std::nullopt;
    std::vector<std::size_t> order(pass.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pass[a].ms < pass[b].ms; });
    AnswerSummary summary;
    summary.median = pass[order[(order.size() - 1) / 2]];
    // The slowest first; among equal times the one answered first.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return pass[a].ms != pass[b].ms ? pass[a].ms > pass[b].ms : a < b;
    });
    for (std::size_t i = 0; i < order.size() && i < 3; ++i) summary.slowest.push_back(pass[order[i]]);
    return summary;
}

std::optional<AnswerSummary> takePassSummary(AnswerTiming& timing) {
    auto summary = summarizeAnswerTimes(timing.pass);
    timing.pass.clear();
    return summary;
}

void clearAnswerTiming(AnswerTiming& timing) {
    // The count of showings goes on, so that a frame still pending for an earlier showing is
    // never taken for a later one's.
    const std::uint64_t showing = timing.showing;
    timing = AnswerTiming{};
    timing.showing = showing;
}

} // namespace lirabel
