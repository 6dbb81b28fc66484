// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The microphone: a record stream "リラベル" from the sound server's default source, mono float at
// 48 kHz, on a threaded main loop of its own. It exists only while the user has asked to answer by
// playing; destroying it closes the stream and the connection and joins the loop's thread. Samples
// are handed to the caller on that thread and kept nowhere.
#include "platform/Microphone.h"

#include <memory>
#include <string>

namespace lirabel::platform {

class PulseCapture final : public Microphone {
public:
    struct Options {
        bool record = true; // false: only asks whether the server has a source (reported as ready)
        std::string server; // empty: the desktop's own
        // The source to record from, chosen by the user; empty: the server's default (or the one
        // PULSE_SOURCE names), which is never a monitor of an output unless a microphone exists
        // beside it, so that a desktop without one is not heard listening to itself.
        std::string source;
        // A server that has not answered within this long (one that took the connection and hangs)
        // is given up on as noAnswer; one that stops delivering is reported lost this long after
        // its last block.
        int answerMs = 3000;
    };

    // Never waits for the server.
    PulseCapture(Samples samples, Report report, Options options);
    ~PulseCapture() override;
    PulseCapture(const PulseCapture&) = delete;
    PulseCapture& operator=(const PulseCapture&) = delete;

    MicrophoneStatus status() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lirabel::platform
