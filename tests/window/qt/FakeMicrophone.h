// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sound server's microphone as unkind as the real one. Every callback of a recording or probe
// comes on a thread of that handle's own (except, where asked, a status reported inside Open on
// the caller's thread, as a missing sound library is); statuses come whenever the test scripts
// them, after a "starting"; samples come in late bursts of several blocks, each stamped with when
// it was heard; and while the handle lives it keeps calling back, with a quiet room between
// notes. Dropping the handle joins its thread, after which it never calls again.
//
// It models the player, not a recording: sing() starts a note (with its attack) that sounds in
// real time until hush(), so a note lasts exactly as long as the test lets it.

#include "window/qt/MicrophoneInput.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace lirabel::test {

struct FakeMicrophoneSetup {
    platform::MicrophoneStatus probeAnswer =
        platform::MicrophoneStatus::ready; // what a probe finally answers
    platform::MicrophoneStatus recordAnswer =
        platform::MicrophoneStatus::ready; // what a recording reports once started
    int answerAfterMs = 30;                // how long the server takes to answer
    bool answerInsideOpen = false;         // the answer comes at once, on the opener's thread
};

class FakeMicrophone {
public:
    using Status = platform::MicrophoneStatus;
    static constexpr int rate = 48000;

    using Setup = FakeMicrophoneSetup;

    explicit FakeMicrophone(Setup setup = {});
    FakeMicrophone(const FakeMicrophone&) = delete;
    FakeMicrophone& operator=(const FakeMicrophone&) = delete;

    // The seam the window is given. The fake's state is shared with every handle, so handles may
    // outlive this object.
    window::MicrophoneInput::Open open() const;
    // The clock the blocks are stamped with: the steady clock, as the real capture's.
    static double nowMs();

    // The player: a note (sounding MIDI number) from now on, or quiet.
    void sing(int note);
    void hush();
    // The live recording reports `status` with its next burst.
    void report(Status status);
    // Recordings opened from now on report this once started (the server stopped, or back).
    void answerRecordingsWith(Status status);
    // Blocks until the live recording has handed over `ms` more of sound, all of it after the last
    // sing, hush or report; false after a long wait in vain (no recording live, or a newer change).
    bool waitHeard(double ms);

    int recordings() const; // recordings opened so far
    int probes() const;     // probes opened so far
    int live() const;       // handles not yet dropped (each with its thread)
    int answers() const;    // final answers given by probes so far

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace lirabel::test
