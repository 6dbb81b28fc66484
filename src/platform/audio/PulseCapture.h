// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The microphone: a record stream "リラベル" from the sound server's default source, mono float at
// 48 kHz, on a threaded main loop of its own. It exists only while the user has asked to answer by
// playing; destroying it closes the stream and the connection and joins the loop's thread. Samples
// are handed to the caller on that thread and kept nowhere.
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace lirabel::platform {

enum class CaptureStatus { starting, ready, noServer, noSource, lost };

class PulseCapture {
public:
    // On the loop's thread: a block of samples and the steady-clock time (ms) its last sample was
    // heard, allowing for the source's latency.
    using Samples = std::function<void(std::span<const float> samples, double endMs)>;
    // On the loop's thread, at every change of status.
    using Report = std::function<void(CaptureStatus)>;

    static constexpr int sampleRate = 48000;

    // Never waits for the server. `server` empty means the desktop's own. With `record` false the
    // connection only asks whether the server has a source (reported as ready) and opens nothing.
    PulseCapture(Samples samples, Report report, bool record = true, std::string server = {});
    ~PulseCapture();
    PulseCapture(const PulseCapture&) = delete;
    PulseCapture& operator=(const PulseCapture&) = delete;

    CaptureStatus status() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lirabel::platform
