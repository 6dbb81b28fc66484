// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns the detector's frames into at most one judgement per attack of a played note.
//
// An attack is the level rising clearly above the room's noise floor, from quiet or by a sudden
// jump while a note sounds. While a note sounds its level is taken over at least one whole period of
// its pitch: below about 190 Hz a period is longer than a hop, and the level of single hops swings by
// 10 dB and more within each period of a low note, which would read as dips and new attacks.
//
// The heard note is decided from the pitch alone, whatever was asked, so a wrong note whose attack
// glides through the asked one is not taken for it: the note is the semitone on which the pitch has
// come to rest, held for `steadyMs` once `settleMs` of the attack have passed (the glide and the
// flute's octave-low start lie in them), within `steadySpread`, clear of the boundary to the next
// semitone by `centreMargin` and gliding by no more than `maxGlidePerS`; or, for a note played
// nearer the boundary, held within `driftSpread` for `driftMs`; or, for a vibrato, the centre of
// a turn up and a turn down half a period apart, so that a wide vibrato is judged by its centre
// within one period of its attack and not by the neighbour it swings towards. Speech is a run of
// syllables, most of which name no note, and the few that hold a pitch hold it only for a vowel's
// length: an attack that follows close on a sound that named no note (or rises out of one), or that
// sounded long before its pitch came to rest, counts only once its pitch has held for `wordHoldMs`, or has
// swung as a vibrato three times. A note played from quiet or after a judged one never meets them. Only pitch
// heard while the note still sounds near its loudest counts, so a knock whose pitch the detector's buffer
// still holds after it has died away is no held note, nor is a syllable of speech, whose pitch
// glides. The attack then gives nothing more until the note has ended and a new one begins.
//
// The floor is the room as heard lately: never below the room's level over the last second, so a
// note always ends once it has fallen to the room. Digital silence (a muted source, an xrun, a noise
// gate) is no room: it neither lowers the floor nor makes what follows it an attack, unless that rises
// over what was heard before it. A note that sounds on through it is the same note.
//
// Frames are taken one at a time, in order; the rule keeps only the frames of the current attack.

#include "listen/PitchDetector.h"

#include <optional>
#include <span>
#include <vector>

namespace lirabel::listen {

struct RuleSetup {
    double a4Hz = 440.0;
    double minConfidence = 0.5; // YIN confidence below this is no pitch
    double lowestHz = 40.0;     // below the piano's G1 (49 Hz)
    double highestHz = 2500.0;  // above the flute's C7 (2093 Hz)

    double onsetAboveFloorDb = 10.0;   // an attack starts this far above the noise floor...
    double quietestOnsetDb = -60.0;    // ...and never below this
    double endAboveFloorDb = 8.0;      // the note has ended once it falls this close to the floor...
    double endBelowPeakDb = 35.0;      // ...or this far below its loudest
    double endHoldMs = 30.0;           // for this long
    double reattackJumpDb = 10.0;      // an attack rises at least this much, from quiet or over a note...
    double reattackWindowMs = 40.0;    // ...above the quietest frame of this span
    double slowAttackRiseDb = 15.0;    // or, from quiet, rises this much...
    double slowAttackWindowMs = 160.0; // ...above the quietest frame of this span
    double reattackAfterMs = 100.0;    // over a note, not in its first part, which rises anyway
    double reattackDipDb = 15.0;       // and out of a dip this far below the note's loudest: a
                                       // flute's tremolo swells by 12 dB without a new attack
    double reattackBelowPeakDb = 20.0; // a new note rises to near the last one's loudest; a swell
                                       // in a release stays far below it
    double tailGuardMs = 400.0;        // after a note has faded out, an attack must also rise
                                       // reattackJumpDb over where it ended, for this long
    double floorRiseDbPerS = 6.0;      // how fast the floor follows a louder room while a note is decided
    double idleFloorRiseDbPerS = 20.0; // and while no note is judged
    double roomSpanMs = 1000.0;        // the floor never lies below the room heard over this span...
    double roomBelowMeanDb = 6.0;      // ...taken as its mean level less this...
    double roomLeastMs = 100.0;        // ...once at least this much of it has been heard
    double fallenBelowPeakDb = 15.0;   // a note that stays this far below its loudest...
    double fallenForMs = 800.0;        // ...for this long is heard as the room

    double settleMs = 20.0;            // no frame this early in an attack counts towards a decision
    double steadyMs = 35.0;            // a note is heard when it has held this long...
    double steadySpread = 0.5;         // ...within this many semitones, highest to lowest (a vibrato)...
    double centreMargin = 0.4;         // ...its mean this close to a semitone...
    double maxGlidePerS = 3.0;         // ...and gliding by no more than this (speech glides faster)...
    double steadyMostBend = 0.03;      // ...nor turning inside the window, bending more than this at
    double steadyTurnFrom = 0.2;       // its ends, where the pitch came this far to it: a wide
                                       // vibrato's turn, which swings back across the boundary (a
                                       // few cents' waver never came so far)
    double soundingBelowPeakDb = 12.0; // pitch counts while the note is no further below its loudest
    double driftMs = 150.0;            // or, near a boundary, held this long...
    double driftSpread = 0.35;         // ...within this spread
    double vibratoTurn = 0.1;          // or a vibrato, its pitch turning back by this much...
    double vibratoLeastHalfMs = 60.0;  // ...a turn up and a turn down this far apart or more
    double vibratoMostHalfMs = 140.0;  // ...and no further (4 to 7 Hz, with a frame's slack)...
    double vibratoLeastSwing = 0.2;    // ...swinging over at least this much...
    double vibratoMostSwing = 2.4;     // ...and at most this (a hundred cents either way and more)
    double afterNamelessMs = 1000.0;   // an attack this soon after a sound that named no note...
    double namelessLeadMs = 150.0;     // ...or whose pitch came to rest this long after it began...
    double wordHoldMs = 160.0;         // ...counts once its pitch has held this long (speech's syllables
                                       // hold theirs for a vowel's length)
    double giveUpMs = 1000.0;          // an attack still undecided now is left unjudged
};

struct Judgement {
    bool accepted;  // heardNote is the asked note
    int heardNote;  // MIDI note number, at the chosen concert pitch
    double onsetMs; // where the attack was found
    double decidedMs;
    double delayMs() const { return decidedMs - onsetMs; }
};

struct RuleEvent {
    enum class Kind { judged, ended } kind;
    Judgement judgement; // for judged; for ended, the judgement of the note that ended
};

class PlayedNoteRule {
public:
    explicit PlayedNoteRule(RuleSetup setup = {});

    // The asked note (sounding MIDI number), or none while no question stands; read at the moment of
    // decision. With none, attacks are followed but not judged.
    void setTarget(std::optional<int> note) { target_ = note; }
    void setReference(double a4Hz) { setup_.a4Hz = a4Hz; }
    const RuleSetup& setup() const { return setup_; }

    // One frame. `muted` says the program's own sound may be in it: an attack that begins or is still
    // undecided while muted is never judged, even after the mute ends.
    std::optional<RuleEvent> step(const PitchFrame& frame, bool muted);

    // Whether the next frame's pitch can matter: only while an attack is being decided. Until then
    // the level alone starts, ends and re-attacks notes.
    bool wantsPitch() const { return state_ == State::listening; }

    double noiseFloorDb() const { return floorDb_; }
    bool sounding() const { return state_ != State::quiet; }

private:
    enum class State { quiet, listening, judged, ignored };

    struct Voiced {
        double timeMs;
        double note; // fractional MIDI number; NaN where the frame has no usable pitch
    };

    std::optional<RuleEvent> advance(const PitchFrame& f, bool muted, double hopMs);
    void followFloor(const PitchFrame& f, double hopMs);
    double roomDb(double timeMs, double hopMs) const;
    void hearRoom(double timeMs, double levelDb);
    double levelOverPeriod(double timeMs) const;
    void startAttack(double timeMs, bool muted);
    std::optional<int> decide();
    bool followsNameless() const;
    bool heldLikeANote(std::span<const Voiced> run, double windowStartMs, int note);
    std::optional<double> vibratoCentre(std::span<const Voiced> run, bool wordLike) const;
    std::optional<RuleEvent> endNote();
    std::optional<RuleEvent> fadeOut(double timeMs, double endDb);

    RuleSetup setup_;
    std::optional<int> target_;
    State state_ = State::quiet;
    double floorDb_ = -100.0;     // the slow floor, or the room's level where that is higher
    double slowFloorDb_ = -100.0; // the quietest the room has been lately
    bool floorKnown_ = false;
    bool inSilence_ = false;          // the input is digital silence (a mute, an xrun, a noise gate)
    double beforeSilenceDb_ = -120.0; // the last level heard before it, -120 for nothing yet
    double lastHeardDb_ = -120.0;
    bool gaveUp_ = false;         // the sound under way was left undecided: it is the room
    double fallenSinceMs_ = -1.0; // since when a sounding note has stayed far below its loudest
    double peakDb_ = -120.0;
    double onsetMs_ = 0.0;
    double namelessEndMs_ = -1e9; // where the last sound that named no note ended
    bool wordLike_ = false;       // this attack has shown itself as speech might
    double quietSinceMs_ = -1.0;
    double lastTimeMs_ = 0.0;
    double tailGuardDb_ = -120.0; // what an attack must reach while the last note's tail may swell
    double tailGuardUntilMs_ = -1.0;
    Judgement last_{};
    bool hasJudgement_ = false;
    std::vector<Voiced> frames_;                          // since the onset
    double pitchHz_ = 0.0;                                // of the sounding note, 0 while unknown
    std::vector<std::pair<double, double>> hopLevels_;    // (time, level of the hop alone), lately
    std::vector<std::pair<double, double>> recentLevels_; // (time, level) of the last reattackWindowMs
    struct RoomHop {
        double timeMs;
        double levelDb;
        bool quiet; // heard with no note sounding
    };
    std::vector<RoomHop> roomHops_; // the last roomSpanMs, digital silence left out
    std::vector<double> scratch_;
};

} // namespace lirabel::listen
