// SPDX-License-Identifier: GPL-3.0-or-later
// The ALSA output with the same idle rule, on ALSA's null device (no sound card needed): stopped
// and not rendering while idle, running from a note-on, stopped again once silent; a device that
// does not exist is refused at once.

#include "Eventually.h"

#include "platform/audio/AlsaOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace lirabel::test {
namespace {

using platform::AlsaOutput;
using platform::OpenOutcome;
using platform::StreamState;
using namespace std::chrono_literals;

struct Probe {
    std::atomic<int> blocks{0};
    std::atomic<bool> sounding{false};
    std::atomic<int> outcome{-1};

    std::unique_ptr<AlsaOutput> start(const char* device) {
        AlsaOutput::Options o;
        o.device = device;
        o.timing = {200, 100, 500};
        return AlsaOutput::start(
            o,
            [this](float* buffer, int frames) {
                std::fill(buffer, buffer + 2 * frames, 0.0f);
                ++blocks;
                // The null device takes blocks as fast as they come: pace them like a real one.
                std::this_thread::sleep_for(5ms);
                return sounding.load();
            },
            [this](OpenOutcome o) { outcome = static_cast<int>(o); });
    }
};

TEST(AlsaOutput, StoppedWhileIdleRunningFromANoteOnAndStoppedAgainWhenSilent) {
    Probe probe;
    auto out = probe.start("null");
    ASSERT_TRUE(eventually([&] { return probe.outcome >= 0; }));
    ASSERT_EQ(probe.outcome, static_cast<int>(OpenOutcome::opened));
    EXPECT_EQ(out->state(), StreamState::corked);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(probe.blocks, 0);

    probe.sounding = true;
    out->noteOn();
    ASSERT_TRUE(eventually([&] { return probe.blocks > 20; }));
    EXPECT_EQ(out->state(), StreamState::running);

    probe.sounding = false;
    ASSERT_TRUE(eventually([&] { return out->state() == StreamState::corked; }));
    const int stopped = probe.blocks;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(probe.blocks, stopped);
}

TEST(AlsaOutput, AMissingDeviceIsRefusedAtOnce) {
    Probe probe;
    auto out = probe.start("lirabel_no_such_device");
    ASSERT_TRUE(eventually([&] { return probe.outcome >= 0; }));
    EXPECT_EQ(probe.outcome, static_cast<int>(OpenOutcome::refused));
    EXPECT_EQ(out->state(), StreamState::noServer);
    out->noteOn();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(probe.blocks, 0);
}

} // namespace
} // namespace lirabel::test
