// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The microphone's judge, on the capture thread: samples in, at most one judgement per attack out.
// The asked note and the reference pitch are set from the event thread and read at each block; the
// program's own notes are logged from the event thread in the same steady clock the capture uses,
// so a block's frames can be placed against them. Nothing of what is heard is kept past the
// detector's buffer.
#include "listen/OwnSoundMute.h"
#include "listen/PitchDetector.h"
#include "listen/PlayedNoteRule.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace lirabel::listen {

// The program's own notes as the event thread switches them, for the capture thread to ask. Safe
// from any thread.
class OwnSoundLog {
public:
    explicit OwnSoundLog(MuteTimes times = {}) : times_(times) {}
    void noteOn(double atMs);
    // Ends the oldest note still sounding; an off with none sounding is ignored.
    void noteOff(double atMs);
    bool mutes(double atMs) const;

private:
    MuteTimes times_;
    mutable std::mutex mutex_;
    std::vector<OwnNote> notes_;
};

class MicrophoneJudge {
public:
    explicit MicrophoneJudge(const OwnSoundLog& own, RuleSetup rule = {}, DetectorSetup detector = {});

    // From the event thread: the asked sounding note (none while no question stands) and A4.
    void setTarget(std::optional<int> note) { target_.store(note ? *note : noTarget); }
    void setReference(int a4Hz) { a4_.store(a4Hz); }
    // The input level over the latest four hops (21 ms), dB full scale; from any thread. However the
    // server cuts its blocks (it hands over a few samples and then the rest where its ring wraps),
    // and however long a low note's period, it stays put while what is heard stays the same.
    double levelDb() const { return level_.load(); }

    // From the capture thread: a block whose last sample reached the microphone at `endMs` (the
    // steady clock of the log). Returns the judgements and ends the block completed.
    std::vector<RuleEvent> feed(std::span<const float> samples, double endMs);

private:
    static constexpr int noTarget = -1;
    const OwnSoundLog& own_;
    PitchDetector detector_;
    PlayedNoteRule rule_;
    std::atomic<int> target_{noTarget};
    std::atomic<int> a4_{440};
    std::atomic<double> level_{-120.0};
    std::array<double, 4> hopPowers_{}; // mean squares of the latest hops, oldest overwritten first
    std::size_t nextHop_ = 0;
    std::size_t samplesFed_ = 0;
};

} // namespace lirabel::listen
