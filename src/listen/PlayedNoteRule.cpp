// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/PlayedNoteRule.h"

#include "listen/MainsHum.h"
#include "listen/PitchScale.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace lirabel::listen {
namespace {

constexpr auto byNote = [](const auto& a, const auto& b) { return a.note < b.note; };

// A hop this quiet is digital silence: no microphone in a room is ever this quiet.
constexpr double digitalSilenceDb = -100.0;

// Whether the window's pitch turns within it, and by how much it bends: a least-squares parabola
// whose vertex lies inside the window, and its bend away from a straight line at the window's ends.
// A note settling onto its pitch, as a trumpet's scoop does, still approaches it at the window's end
// and has all but straightened out by the time it holds; the turn of a wide vibrato lies inside the
// window and bends by several cents even over so short a span.
template <class Frames>
double turnBendOf(const Frames& w, double meanT, double meanN) {
    // Fit note - meanN = b u + c (u^2 - mean u^2), with u = t - meanT.
    double uu = 0.0;
    for (const auto& v : w) uu += (v.timeMs - meanT) * (v.timeMs - meanT);
    const double meanUu = uu / static_cast<double>(w.size());
    double s11 = 0.0, s12 = 0.0, s22 = 0.0, s1y = 0.0, s2y = 0.0;
    for (const auto& v : w) {
        const double u = v.timeMs - meanT, q = u * u - meanUu, y = v.note - meanN;
        s11 += u * u, s12 += u * q, s22 += q * q, s1y += u * y, s2y += q * y;
    }
    const double det = s11 * s22 - s12 * s12;
    if (det <= 0.0) return 0.0;
    const double b = (s22 * s1y - s12 * s2y) / det, c = (s11 * s2y - s12 * s1y) / det;
    const double half = (w.back().timeMs - w.front().timeMs) / 2.0;
    const double vertex = meanT + (c != 0.0 ? -b / (2.0 * c) : 1e9);
    if (vertex < w.front().timeMs || vertex > w.back().timeMs) return 0.0;
    return std::abs(c) * half * half;
}

} // namespace

PlayedNoteRule::PlayedNoteRule(RuleSetup setup) : setup_(setup) {
    frames_.reserve(256);
    hopLevels_.reserve(32);
    recentLevels_.reserve(32);
    roomHops_.reserve(256);
}

std::optional<RuleEvent> PlayedNoteRule::step(const PitchFrame& f, bool muted) {
    const double hopMs = lastTimeMs_ > 0.0 ? f.timeMs - lastTimeMs_ : 0.0;
    lastTimeMs_ = f.timeMs;
    const bool silent = f.levelDb < digitalSilenceDb;
    if (silent && !inSilence_) {
        inSilence_ = true;
        beforeSilenceDb_ = lastHeardDb_;
    }
    followFloor(f, hopMs);
    if (!silent && inSilence_) {
        // What follows a silence is measured against what was heard before it: a room or a note
        // coming back is no attack.
        inSilence_ = false;
        recentLevels_.emplace_back(f.timeMs - hopMs, beforeSilenceDb_);
    }
    auto event = advance(f, muted, hopMs);
    if (!silent) hearRoom(f.timeMs, f.levelDb);
    return event;
}

std::optional<RuleEvent> PlayedNoteRule::advance(const PitchFrame& f, bool muted, double hopMs) {
    const bool silent = f.levelDb < digitalSilenceDb;
    // Digital silence says nothing of how quiet a dip is: it is left out of the levels an attack
    // rises over, though it still ends a note.
    const auto remember = [&](double t, double db) {
        if (silent) return;
        recentLevels_.emplace_back(t, db);
        lastHeardDb_ = db;
    };

    const double longestPeriodMs = 1000.0 / setup_.lowestHz;
    std::erase_if(hopLevels_, [&](const auto& p) { return p.first <= f.timeMs - longestPeriodMs - hopMs; });
    hopLevels_.emplace_back(f.timeMs, f.levelDb);
    std::erase_if(recentLevels_, [&](const auto& p) {
        return p.first < f.timeMs - hopMs - std::max(setup_.reattackWindowMs, setup_.slowAttackWindowMs);
    });
    // The quietest level of the last `spanMs`, or `now` for none.
    const auto quietestRecent = [&](double now, double spanMs) {
        double quietest = now;
        bool any = false;
        for (const auto& [t, db] : recentLevels_)
            if (t >= f.timeMs - spanMs) quietest = any ? std::min(quietest, db) : db, any = true;
        return quietest;
    };
    const bool pitched =
        f.confidence >= setup_.minConfidence && f.hz >= setup_.lowestHz && f.hz <= setup_.highestHz;

    const bool wasQuiet = state_ == State::quiet;
    if (wasQuiet) {
        // A note starts by rising sharply clear of the floor (in the hop's own level, so the attack
        // is placed to the hop); a room slowly getting louder starts nothing. Nor does the tail of a
        // note just ended that dips and swells back, as a flute's does where its chorus and reverb
        // cancel for a moment, or a sampled piano's: the new note must rise over where that one
        // ended. A flute's breathy attack in a noisy room swells too slowly for the jump, but still
        // rises far over the room within a short while; a tail may swell as much, so not while one
        // may still be heard.
        const double tailDb = f.timeMs < tailGuardUntilMs_ ? tailGuardDb_ : -120.0;
        const bool jumped =
            f.levelDb >= quietestRecent(f.levelDb, setup_.reattackWindowMs) + setup_.reattackJumpDb;
        const bool swelled =
            f.timeMs >= tailGuardUntilMs_ &&
            f.levelDb >= quietestRecent(f.levelDb, setup_.slowAttackWindowMs) + setup_.slowAttackRiseDb;
        const bool rose = jumped || swelled;
        if (!rose ||
            f.levelDb < std::max({setup_.quietestOnsetDb, floorDb_ + setup_.onsetAboveFloorDb, tailDb})) {
            remember(f.timeMs, f.levelDb);
            return std::nullopt;
        }
        startAttack(f.timeMs - hopMs, muted);
    }
    if (state_ == State::listening && pitched) pitchHz_ = f.hz;
    const double level = levelOverPeriod(f.timeMs);
    std::optional<RuleEvent> ended;
    if (!wasQuiet) {
        // A sharp rise while a note sounds, out of a real dip and back to near its loudest, is the
        // next note tongued or struck over the last; a swell of tremolo or of a release is not.
        const double quietest = quietestRecent(level, setup_.reattackWindowMs);
        if (f.timeMs - onsetMs_ >= setup_.reattackAfterMs && level - quietest >= setup_.reattackJumpDb &&
            peakDb_ - quietest >= setup_.reattackDipDb && level >= peakDb_ - setup_.reattackBelowPeakDb) {
            ended = endNote();
            startAttack(f.timeMs - hopMs, muted);
            if (pitched) pitchHz_ = f.hz;
        } else {
            const double endDb = std::max(floorDb_ + setup_.endAboveFloorDb, peakDb_ - setup_.endBelowPeakDb);
            if (level < endDb) {
                if (quietSinceMs_ < 0.0) quietSinceMs_ = f.timeMs;
                if (f.timeMs - quietSinceMs_ >= setup_.endHoldMs) {
                    remember(f.timeMs, level);
                    return fadeOut(f.timeMs, endDb);
                }
            } else {
                quietSinceMs_ = -1.0;
            }
        }
    }
    remember(f.timeMs, level);
    peakDb_ = std::max(peakDb_, level);

    if (state_ != State::listening) return ended;
    if (muted) {
        state_ = State::ignored;
        return ended;
    }
    // Pitch heard once the note has fallen far below its loudest is what the detector's buffer still
    // holds of it, not a note still sounding.
    const bool voiced = pitched && level >= peakDb_ - setup_.soundingBelowPeakDb;
    frames_.push_back({f.timeMs, voiced ? midiFromHz(f.hz, setup_.a4Hz) : std::nan("")});
    if (const auto heard = decide()) {
        state_ = State::judged;
        pitchHz_ = hzFromMidi(*heard, setup_.a4Hz);
        last_ = {target_ && *heard == *target_, *heard, onsetMs_, f.timeMs};
        hasJudgement_ = true;
        if (!target_) {
            // Nothing was asked: the note is followed to its end but judges nothing.
            state_ = State::ignored;
            hasJudgement_ = false;
            return ended;
        }
        // A re-attack and its judgement in one frame would need two events; the decision waits
        // steadyMs after any attack, so it never falls on the frame of one.
        return RuleEvent{RuleEvent::Kind::judged, last_};
    }
    if (f.timeMs - onsetMs_ > setup_.giveUpMs) {
        // A second of sound that names no note is taken for the room from now on (a fan, traffic,
        // a room heard again after a muted source), so that it ends at its own level and a note
        // played over it has an attack again.
        state_ = State::ignored;
        gaveUp_ = true;
    }
    return ended;
}

double PlayedNoteRule::levelOverPeriod(double timeMs) const {
    // The mean power of the latest hops that together span at least one whole period of the
    // sounding note, or of the lowest note judged while its pitch is not known yet. Where a period
    // is a little longer than a hop, a single hop may hold all or none of a pulse-like tone's one
    // pulse a period and swing by 15 dB, which would read as dips and new attacks; two hold one
    // pulse or two.
    const double periodMs = 1000.0 / (pitchHz_ > 0.0 ? pitchHz_ : setup_.lowestHz);
    double power = 0.0;
    int hops = 0;
    for (auto it = hopLevels_.rbegin(); it != hopLevels_.rend(); ++it) {
        if (hops > 0 && it->first <= timeMs - periodMs) break;
        power += std::pow(10.0, it->second / 10.0);
        ++hops;
    }
    return hops == 0 ? -120.0 : 10.0 * std::log10(power / hops);
}

void PlayedNoteRule::followFloor(const PitchFrame& f, double hopMs) {
    // The slow floor is the quietest the room has been lately: it starts at the first frame, drops
    // at once and rises slowly; hardly while a note is being decided, and not at all while a judged
    // note sounds, so a long held note never counts as the room. Whatever it did, the floor is never
    // below the room's level over the last second it was heard.
    if (f.levelDb < digitalSilenceDb) {
        if (!floorKnown_) slowFloorDb_ = digitalSilenceDb;
        floorKnown_ = true;
    } else if (!floorKnown_ || f.levelDb < slowFloorDb_) {
        slowFloorDb_ = f.levelDb;
        floorKnown_ = true;
    } else {
        const double rise = state_ == State::judged      ? 0.0
                            : state_ == State::listening ? setup_.floorRiseDbPerS
                                                         : setup_.idleFloorRiseDbPerS;
        slowFloorDb_ = std::min(f.levelDb, slowFloorDb_ + rise * hopMs / 1000.0);
    }
    // What the room was heard at is kept while a note hides it.
    floorDb_ = slowFloorDb_ = std::max(slowFloorDb_, roomDb(f.timeMs, hopMs));
}

double PlayedNoteRule::roomDb(double timeMs, double hopMs) const {
    // The mean level in dB of the room's hops, which one loud moment hardly moves: those heard with
    // no note sounding, and those of a note that has stayed far below its loudest for fallenForMs
    // (it has fallen to the room, or is so faint that it might as well have), so that it ends within
    // a second of falling to the room, whatever the floor was.
    const bool fallen = fallenSinceMs_ >= 0.0 && timeMs - fallenSinceMs_ >= setup_.fallenForMs;
    double sum = 0.0;
    int hops = 0;
    for (const RoomHop& h : roomHops_)
        if (h.timeMs > timeMs - setup_.roomSpanMs && (h.quiet || (fallen && h.timeMs >= fallenSinceMs_)))
            sum += h.levelDb, ++hops;
    if (hops == 0 || hopMs <= 0.0 || hops * hopMs < setup_.roomLeastMs) return -120.0;
    return sum / hops - setup_.roomBelowMeanDb;
}

void PlayedNoteRule::hearRoom(double timeMs, double levelDb) {
    const bool quiet = state_ == State::quiet || gaveUp_;
    if (quiet || levelDb > peakDb_ - setup_.fallenBelowPeakDb)
        fallenSinceMs_ = -1.0;
    else if (fallenSinceMs_ < 0.0)
        fallenSinceMs_ = timeMs;
    std::erase_if(roomHops_, [&](const RoomHop& h) { return h.timeMs <= timeMs - setup_.roomSpanMs; });
    roomHops_.push_back({timeMs, levelDb, quiet});
}

void PlayedNoteRule::startAttack(double timeMs, bool muted) {
    state_ = muted ? State::ignored : State::listening;
    onsetMs_ = timeMs;
    peakDb_ = -120.0;
    quietSinceMs_ = -1.0;
    fallenSinceMs_ = -1.0;
    gaveUp_ = false;
    pitchHz_ = 0.0;
    wordLike_ = false;
    frames_.clear();
}

std::optional<RuleEvent> PlayedNoteRule::endNote() {
    const bool wasJudged = state_ == State::judged && hasJudgement_;
    // A sound given up on, or still being decided when it ends or is struck over, named no note.
    if (state_ == State::listening || gaveUp_) namelessEndMs_ = lastTimeMs_;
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

    // A wide vibrato's turn: the pitch came to the window from well away and bends back within it,
    // and may lie past the boundary it is about to swing back over.
    const auto turning = [&](std::span<const Voiced> w, double meanT, double meanN) {
        const auto [lo, hi] = std::minmax_element(run.begin(), run.end(), byNote);
        return std::max(hi->note - meanN, meanN - lo->note) >= setup_.steadyTurnFrom &&
               turnBendOf(w, meanT, meanN) > setup_.steadyMostBend;
    };
    // At rest on a semitone: the recent frames lie close together, clear of the boundaries to the
    // neighbours, and do not glide; a narrow vibrato swings about its centre and is heard as soon as
    // the window falls about one of its turns, a wide one once it has turned both ways.
    if (const auto w = lastFor(setup_.steadyMs); !w.empty()) {
        const auto [lo, hi] = std::minmax_element(w.begin(), w.end(), byNote);
        double meanT = 0.0, meanN = 0.0;
        for (const Voiced& v : w) meanT += v.timeMs, meanN += v.note;
        meanT /= static_cast<double>(w.size());
        meanN /= static_cast<double>(w.size());
        double stt = 0.0, stn = 0.0;
        for (const Voiced& v : w) {
            stt += (v.timeMs - meanT) * (v.timeMs - meanT);
            stn += (v.timeMs - meanT) * (v.note - meanN);
        }
        const double glidePerS = stt > 0.0 ? 1000.0 * stn / stt : 0.0;
        const int n = static_cast<int>(std::lround(meanN));
        // The mains' hum holds as steady as any note, and is none.
        if (isMainsHum(hzFromMidi(meanN, setup_.a4Hz))) return std::nullopt;
        if (hi->note - lo->note <= setup_.steadySpread && std::abs(meanN - n) <= setup_.centreMargin &&
            std::abs(glidePerS) <= setup_.maxGlidePerS && !turning(w, meanT, meanN) &&
            heldLikeANote(run, w.front().timeMs, n))
            return n;
    }
    // Swinging about a centre: a vibrato, judged by the note it swings about.
    if (const auto centre = vibratoCentre(run, wordLike_ || followsNameless())) {
        const int n = static_cast<int>(std::lround(*centre));
        if (isMainsHum(hzFromMidi(*centre, setup_.a4Hz))) return std::nullopt;
        if (std::abs(*centre - n) <= setup_.centreMargin) return n;
    }
    // Steady but off centre: a note played out of tune still names one semitone.
    if (const auto w = lastFor(setup_.driftMs); !w.empty()) {
        const auto [lo, hi] = std::minmax_element(w.begin(), w.end(), byNote);
        if (hi->note - lo->note <= setup_.driftSpread) {
            scratch_.clear();
            for (const Voiced& v : w) scratch_.push_back(v.note);
            const auto mid = scratch_.begin() + static_cast<std::ptrdiff_t>(scratch_.size() / 2);
            std::nth_element(scratch_.begin(), mid, scratch_.end());
            if (isMainsHum(hzFromMidi(*mid, setup_.a4Hz))) return std::nullopt;
            return static_cast<int>(std::lround(*mid));
        }
    }
    return std::nullopt;
}

bool PlayedNoteRule::followsNameless() const {
    // Struck over a sound that named no note, or soon after one: in the middle of speech.
    return onsetMs_ - namelessEndMs_ <= setup_.afterNamelessMs;
}

bool PlayedNoteRule::heldLikeANote(std::span<const Voiced> run, double windowStartMs, int note) {
    // The window at rest is speech's when it follows other speech, or when the sound had already
    // gone on for a syllable's length before its pitch came to rest. How far the sound has fallen
    // by then tells nothing: a high piano string's strike falls 10 dB before its pitch rests, as
    // far as a vowel dies away. Once shown, the attack keeps that mark: the middle of a long vowel
    // is as still as a note.
    if (!wordLike_) wordLike_ = followsNameless() || windowStartMs - onsetMs_ > setup_.namelessLeadMs;
    if (!wordLike_) return true;
    // Such a pitch counts once it has held as long as a note is held and a vowel is not.
    if (run.empty() || run.back().timeMs - run.front().timeMs < setup_.wordHoldMs - 1e-6) return false;
    std::size_t from = run.size() - 1;
    while (from > 0 && run.back().timeMs - run[from - 1].timeMs <= setup_.wordHoldMs + 1e-6) --from;
    const auto held = run.subspan(from);
    const auto [lo, hi] = std::minmax_element(held.begin(), held.end(), byNote);
    double mean = 0.0;
    for (const Voiced& v : held) mean += v.note;
    mean /= static_cast<double>(held.size());
    return hi->note - lo->note <= setup_.steadySpread && std::abs(mean - note) <= setup_.centreMargin;
}

std::optional<double> PlayedNoteRule::vibratoCentre(std::span<const Voiced> run, bool wordLike) const {
    // The turns of the pitch: where it has come back from its highest (or lowest) since the last
    // turn by vibratoTurn. A scoop onto a note or a wrong note's glide has none, or one where it
    // overshoots and settles; a vibrato turns up and down, half a period apart.
    if (run.empty()) return std::nullopt;
    struct Turn {
        double timeMs, note;
    };
    const Voiced& first = run.front();
    Turn extreme{first.timeMs, first.note};
    int direction = 0; // +1 rising towards a peak, -1 falling towards a trough, 0 not yet known
    Turn last{}, before{}, earlier{};
    int turns = 0;
    for (const Voiced& v : run) {
        if (direction == 0) {
            // Which way it goes is known once it has moved by a turn's worth from the first frame.
            if (std::abs(v.note - first.note) >= setup_.vibratoTurn) {
                direction = v.note > first.note ? 1 : -1;
                extreme = {v.timeMs, v.note};
            }
        } else if (direction > 0 ? v.note > extreme.note : v.note < extreme.note) {
            extreme = {v.timeMs, v.note};
        } else if (std::abs(v.note - extreme.note) >= setup_.vibratoTurn) {
            earlier = before;
            before = last;
            last = extreme;
            ++turns;
            direction = -direction;
            extreme = {v.timeMs, v.note};
        }
    }
    // Speech's intonation may rise and fall once like a vibrato's half period; it does not go on.
    if (turns < (wordLike ? 3 : 2)) return std::nullopt;
    const auto halfInRange = [&](double ms) {
        return ms >= setup_.vibratoLeastHalfMs && ms <= setup_.vibratoMostHalfMs;
    };
    if (wordLike && !halfInRange(before.timeMs - earlier.timeMs)) return std::nullopt;
    const double halfMs = last.timeMs - before.timeMs;
    const double swing = std::abs(last.note - before.note);
    if (!halfInRange(halfMs) || swing < setup_.vibratoLeastSwing || swing > setup_.vibratoMostSwing)
        return std::nullopt;
    return (last.note + before.note) / 2.0;
}

} // namespace lirabel::listen
