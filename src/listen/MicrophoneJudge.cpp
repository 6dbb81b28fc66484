// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/MicrophoneJudge.h"

#include "listen/InputLevel.h"

#include <algorithm>
#include <cmath>

namespace lirabel::listen {

void OwnSoundLog::noteOn(double atMs) {
    const std::lock_guard lock(mutex_);
    // Notes long over can no longer mute anything: forget them so the log stays a few entries long.
    const double forgetBefore = atMs - times_.releaseTailMs - times_.marginMs - 1000.0;
    std::erase_if(notes_, [&](const OwnNote& n) { return n.offMs && *n.offMs < forgetBefore; });
    notes_.push_back({atMs, std::nullopt});
}

void OwnSoundLog::noteOff(double atMs) {
    const std::lock_guard lock(mutex_);
    auto open = std::find_if(notes_.begin(), notes_.end(), [](const OwnNote& n) { return !n.offMs; });
    if (open != notes_.end()) open->offMs = std::max(atMs, open->onMs);
}

bool OwnSoundLog::mutes(double atMs) const {
    const std::lock_guard lock(mutex_);
    return ownSoundMutes(atMs, notes_, times_);
}

MicrophoneJudge::MicrophoneJudge(const OwnSoundLog& own, RuleSetup rule, DetectorSetup detector)
    : own_(own), detector_(detector), rule_(rule) {}

std::vector<RuleEvent> MicrophoneJudge::feed(std::span<const float> samples, double endMs) {
    std::vector<RuleEvent> events;
    if (samples.empty()) return events;
    const int target = target_.load();
    rule_.setTarget(target == noTarget ? std::nullopt : std::optional<int>(target));
    rule_.setReference(a4_.load());
    // Frame times count from the first sample fed; the block's last sample sits at endMs.
    const double streamEndMs =
        1000.0 * static_cast<double>(samplesFed_ + samples.size()) / detector_.setup().sampleRate;
    const double offsetMs = endMs - streamEndMs;
    samplesFed_ += samples.size();
    // Hop by hop, so that each hop's pitch is worked out only when the rule is deciding a note:
    // most of the time (a quiet room, a note already judged) the level is all it needs.
    while (!samples.empty()) {
        const std::size_t take = std::min(samples.size(), detector_.samplesToNextHop());
        detector_.setPitchWanted(rule_.wantsPitch());
        for (const PitchFrame& f : detector_.feed(samples.first(take))) {
            hopPowers_[nextHop_++ % hopPowers_.size()] =
                f.levelDb > silenceDb ? std::pow(10.0, f.levelDb / 10.0) : 0.0;
            if (auto e = rule_.step(f, own_.mutes(f.timeMs + offsetMs))) events.push_back(*e);
        }
        samples = samples.subspan(take);
    }
    double power = 0.0;
    for (double p : hopPowers_) power += p;
    power /= static_cast<double>(hopPowers_.size());
    level_.store(power > 1e-12 ? std::max(silenceDb, 10.0 * std::log10(power)) : silenceDb);
    return events;
}

} // namespace lirabel::listen
