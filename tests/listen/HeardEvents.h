// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a listening run gave: its judgements and ends, in order.

#include "listen/PlayedNoteRule.h"

#include <stdexcept>
#include <vector>

namespace lirabel::listen {

struct Heard {
    std::vector<RuleEvent> events;
    int judged() const {
        int n = 0;
        for (const auto& e : events) n += e.kind == RuleEvent::Kind::judged;
        return n;
    }
    const Judgement& first() const {
        for (const auto& e : events)
            if (e.kind == RuleEvent::Kind::judged) return e.judgement;
        throw std::logic_error("no judgement");
    }
};

} // namespace lirabel::listen
