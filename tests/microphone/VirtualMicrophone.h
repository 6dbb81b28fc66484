// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sound server's microphone in virtual time, as unkind as the real one. A recording or probe
// calls back from "its own thread": events of the fake platform at their times, which run among
// the window's own and inside a command's waits. It reports "starting" first; the server answers
// some time later (or at once, inside open, as a missing sound library does); a probe, or a
// recording that failed, keeps repeating its answer until dropped; a recording hands over its
// samples in late bursts of several blocks, each stamped with when its last sample was heard, and
// a status it reports comes in the middle of a burst, between blocks. Dropping the handle is
// joining its thread: it never calls back after that.
//
// It models the player, not a recording: sing() starts a note (with its attack) that sounds until
// hush(), from the next block on.

#include "microphone/MicrophoneListener.h"

#include "FakePlatform.h"

#include <memory>

namespace lirabel::test {

struct VirtualMicrophoneSetup {
    platform::MicrophoneStatus probeAnswer = platform::MicrophoneStatus::ready; // what a probe answers
    platform::MicrophoneStatus recordAnswer =
        platform::MicrophoneStatus::ready; // what a recording reports once started
    FakeEvents::Ms answerAfterMs = 30;     // how long the server takes to answer
    bool answerInsideOpen = false;         // the answer comes at once, inside open, on the opener's thread
};

class VirtualMicrophone {
public:
    using Status = platform::MicrophoneStatus;
    using Setup = VirtualMicrophoneSetup;
    using Ms = FakeEvents::Ms;

    static constexpr int blockSamples = 240; // 5 ms
    static constexpr Ms blockMs = 5;
    static constexpr Ms burstEveryMs = 20;
    static constexpr Ms repeatEveryMs = 50; // a failed answer said again
    // A handle still calling back this long after it opened stops, so that a test that never lets
    // go of it fails on the platform's bound instead of running for ever.
    static constexpr Ms boundMs = 10 * 60 * 1000;

    VirtualMicrophone(FakeEvents& events, Setup setup = {});
    VirtualMicrophone(const VirtualMicrophone&) = delete;
    VirtualMicrophone& operator=(const VirtualMicrophone&) = delete;

    // The seam the listener is given. Handles share the fake's state, so they may outlive it.
    MicrophoneListener::Open open() const;

    void sing(int note);
    void hush() { sing(-1); }
    // The live recording reports `status` in its next burst, after that burst's first block.
    void report(Status status);
    // Recordings opened from now on report this once started (the server stopped, or back).
    void answerRecordingsWith(Status status);

    int recordings() const; // recordings opened so far
    int probes() const;     // probes opened so far
    int live() const;       // handles not yet dropped
    int answers() const;    // final answers given by probes so far
    int blocks() const;     // blocks handed over so far

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace lirabel::test
