// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/PlayedNoteRule.h"

#include "listen/PitchScale.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace lirabel::listen {
namespace {

constexpr auto byNote = [](const auto& a, const auto& b) { return a.note < b.note; };

} // namespace

PlayedNoteRule::PlayedNoteRule(RuleSetup setup) : setup_(setup) {
    frames_.reserve(256);
    recentLevels_.reserve(32);
}

std::optional<RuleEvent> PlayedNoteRule::step(const PitchFrame& f, bool muted) {
    const double hopMs = lastTimeMs_ > 0.0 ? f.timeMs - lastTimeMs_ : 0.0;
    lastTimeMs_ = f.timeMs;
    followFloor(f, hopMs);

    std::erase_if(recentLevels_, [&](const auto& p) { return p.first < f.timeMs - setup_.reattackWindowMs; });
    const double quietestRecent =
        recentLevels_.empty()
            ? f.levelDb
            : std::min_element(recentLevels_.begin(), recentLevels_.end(), [](const auto& a, const auto& b) {
                  return a.second < b.second;
              })->second;
    recentLevels_.emplace_back(f.timeMs, f.levelDb);

    if (state_ == State::quiet) {
        // A note starts by rising sharply clear of the floor; a fading tail that swells again, as a
        // sampled piano's does, or a room slowly getting louder, starts nothing.
        // Nor does the tail of a note just ended that dips and swells back, as a flute's does where
        // its chorus and reverb cancel for a moment: the new note must rise over where that one ended.
        const double tailDb = f.timeMs < tailGuardUntilMs_ ? tailGuardDb_ : -120.0;
        if (f.levelDb >= std::max({setup_.quietestOnsetDb, floorDb_ + setup_.onsetAboveFloorDb,
                                   quietestRecent + setup_.reattackJumpDb, tailDb}))
            startAttack(f.timeMs - hopMs, muted);
        else
            return std::nullopt;
    } else {
        // A sharp rise while a note sounds, out of a real dip and back to near its loudest, is the
        // next note tongued or struck over the last; a swell of tremolo or of a release is not.
        if (f.timeMs - onsetMs_ >= setup_.reattackAfterMs &&
            f.levelDb - quietestRecent >= setup_.reattackJumpDb &&
            peakDb_ - quietestRecent >= setup_.reattackDipDb &&
            f.levelDb >= peakDb_ - setup_.reattackBelowPeakDb) {
            auto ended = endNote();
            startAttack(f.timeMs - hopMs, muted);
            peakDb_ = f.levelDb;
            return ended;
        }
        const double endDb = std::max(floorDb_ + setup_.endAboveFloorDb, peakDb_ - setup_.endBelowPeakDb);
        if (f.levelDb < endDb) {
            if (quietSinceMs_ < 0.0) quietSinceMs_ = f.timeMs;
            if (f.timeMs - quietSinceMs_ >= setup_.endHoldMs) return fadeOut(f.timeMs, endDb);
        } else {
            quietSinceMs_ = -1.0;
        }
    }
    peakDb_ = std::max(peakDb_, f.levelDb);

    if (state_ != State::listening) return std::nullopt;
    if (muted) {
        state_ = State::ignored;
        return std::nullopt;
    }
    const bool voiced =
        f.confidence >= setup_.minConfidence && f.hz >= setup_.lowestHz && f.hz <= setup_.highestHz;
    frames_.push_back({f.timeMs, voiced ? midiFromHz(f.hz, setup_.a4Hz) : std::nan("")});
    if (const auto heard = decide()) {
        state_ = State::judged;
        last_ = {target_ && *heard == *target_, *heard, onsetMs_, f.timeMs};
        hasJudgement_ = true;
        if (!target_) {
            // Nothing was asked: the note is followed to its end but judges nothing.
            state_ = State::ignored;
            hasJudgement_ = false;
            return std::nullopt;
        }
        return RuleEvent{RuleEvent::Kind::judged, last_};
    }
    if (f.timeMs - onsetMs_ > setup_.giveUpMs) state_ = State::ignored;
    return std::nullopt;
}

void PlayedNoteRule::followFloor(const PitchFrame& f, double hopMs) {
    // The floor is the quietest the room has been lately: it starts at the first frame, drops at
    // once and rises slowly; hardly while a note is being decided, and not at all while a judged
    // note sounds, so a long held note never counts as the room.
    if (!floorKnown_ || f.levelDb < floorDb_) {
        floorDb_ = std::max(f.levelDb, -100.0);
        floorKnown_ = true;
        return;
    }
    const double rise = state_ == State::judged      ? 0.0
                        : state_ == State::listening ? setup_.floorRiseDbPerS
                                                     : setup_.idleFloorRiseDbPerS;
    floorDb_ = std::min(f.levelDb, floorDb_ + rise * hopMs / 1000.0);
}

void PlayedNoteRule::startAttack(double timeMs, bool muted) {
    state_ = muted ? State::ignored : State::listening;
    onsetMs_ = timeMs;
    peakDb_ = -120.0;
    quietSinceMs_ = -1.0;
    frames_.clear();
}

std::optional<RuleEvent> PlayedNoteRule::endNote() {
    const bool wasJudged = state_ == State::judged && hasJudgement_;
    state_ = State::quiet;
    hasJudgement_ = false;
    frames_.clear();
    if (!wasJudged) return std::nullopt;
    return RuleEvent{RuleEvent::Kind::ended, last_};
}

std::optional<RuleEvent> PlayedNoteRule::fadeOut(double timeMs, double endDb) {
    tailGuardDb_ = endDb + setup_.reattackJumpDb;
    tailGuardUntilMs_ = timeMs + setup_.tailGuardMs;
    return endNote();
}

std::optional<int> PlayedNoteRule::decide() {
    // The trailing run of voiced frames, past the settling part of the attack.
    std::size_t first = frames_.size();
    while (first > 0 && !std::isnan(frames_[first - 1].note) &&
           frames_[first - 1].timeMs >= onsetMs_ + setup_.settleMs)
        --first;
    const std::span<const Voiced> run = std::span<const Voiced>(frames_).subspan(first);

    // The frames of the run that lie within `spanMs` of the last, or none when the run is shorter.
    const auto lastFor = [&](double spanMs) -> std::span<const Voiced> {
        if (run.empty() || run.back().timeMs - run.front().timeMs < spanMs - 1e-6) return {};
        std::size_t from = run.size() - 1;
        while (from > 0 && run.back().timeMs - run[from - 1].timeMs <= spanMs + 1e-6) --from;
        return run.subspan(from);
    };

    // At rest on a semitone: the recent frames all lie near the centre of the same one.
    if (const auto w = lastFor(setup_.steadyMs); !w.empty()) {
        const auto [lo, hi] = std::minmax_element(w.begin(), w.end(), byNote);
        const int n = static_cast<int>(std::lround((lo->note + hi->note) / 2.0));
        if (hi->note - n <= setup_.centreSpread && n - lo->note <= setup_.centreSpread) return n;
    }
    // Steady but off centre: a note played out of tune still names one semitone.
    if (const auto w = lastFor(setup_.driftMs); !w.empty()) {
        const auto [lo, hi] = std::minmax_element(w.begin(), w.end(), byNote);
        if (hi->note - lo->note <= setup_.driftSpread) {
            scratch_.clear();
            for (const Voiced& v : w) scratch_.push_back(v.note);
            const auto mid = scratch_.begin() + static_cast<std::ptrdiff_t>(scratch_.size() / 2);
            std::nth_element(scratch_.begin(), mid, scratch_.end());
            return static_cast<int>(std::lround(*mid));
        }
    }
    return std::nullopt;
}

} // namespace lirabel::listen
