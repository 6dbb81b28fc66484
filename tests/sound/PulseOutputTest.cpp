// SPDX-License-Identifier: GPL-3.0-or-later
// The sound server output against a private PulseAudio server: corked while idle (the renderer is
// not called at all), running from a note-on, back by itself after the server was killed and
// started again; a missing server answers at once and a hung one is given up on. The synthesizer's
// count over the same outputs.

#include "SynthRender.h"
#include "TestSoundServer.h"

#include "platform/audio/PulseOutput.h"
#include "platform/fluidsynth/FluidSynthMidi.h"
#include "sound/MidiMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace lirabel::test {
namespace {

using platform::OpenOutcome;
using platform::PulseOutput;
using platform::StreamState;
using namespace std::chrono_literals;

// Polls `cond` until it holds or `limit` has passed: the server's answers come when they come.
bool eventually(const std::function<bool()>& cond, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return cond();
}

constexpr platform::StreamControl::Timing quick{300, 200, 600};

struct Probe {
    std::atomic<int> blocks{0};
    std::atomic<bool> sounding{false};
    std::atomic<int> reports{0};
    std::atomic<int> outcome{-1};

    std::unique_ptr<PulseOutput> start(const std::string& server) {
        PulseOutput::Options o;
        o.server = server;
        o.timing = quick;
        return PulseOutput::start(
            o,
            [this](float* buffer, int frames) {
                for (int i = 0; i < 2 * frames; ++i) buffer[i] = 0.0f;
                ++blocks;
                return sounding.load();
            },
            [this](OpenOutcome o) {
                outcome = static_cast<int>(o);
                ++reports;
            });
    }
};

class PulseOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestSoundServer::installed()) GTEST_SKIP() << "no PulseAudio server installed";
        ASSERT_TRUE(server.start());
        server.listen();
    }
    TestSoundServer server;
};

TEST_F(PulseOutputTest, IdleCorkedANoteRunsTheStreamAndSilenceCorksItAgain) {
    Probe probe;
    auto out = probe.start(server.address());
    ASSERT_TRUE(out);
    ASSERT_TRUE(eventually([&] { return probe.reports == 1; }));
    EXPECT_EQ(probe.outcome, static_cast<int>(OpenOutcome::opened));
    EXPECT_EQ(out->state(), StreamState::corked);
    // The server fills the buffer of a new stream once, corked or not; then it asks for nothing.
    std::this_thread::sleep_for(100ms);
    const int filled = probe.blocks;
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(probe.blocks, filled) << "a corked stream asks for nothing";

    probe.sounding = true;
    out->noteOn();
    ASSERT_TRUE(eventually([&] { return out->state() == StreamState::running; }));
    ASSERT_TRUE(eventually([&] { return probe.blocks > filled + 20; }));
    EXPECT_EQ(out->state(), StreamState::running) << "corked while a voice sounds";

    probe.sounding = false;
    ASSERT_TRUE(eventually([&] { return out->state() == StreamState::corked; }));
    const int corkedAt = probe.blocks;
    std::this_thread::sleep_for(400ms);
    EXPECT_LE(probe.blocks - corkedAt, 1);
    EXPECT_EQ(probe.reports, 1);
}

TEST_F(PulseOutputTest, ComesBackByItselfAfterTheServerWasKilledAndStartedAgain) {
    Probe probe;
    auto out = probe.start(server.address());
    ASSERT_TRUE(out);
    ASSERT_TRUE(eventually([&] { return out->state() == StreamState::corked; }));
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        server.kill();
        ASSERT_TRUE(eventually([&] { return out->state() == StreamState::reconnecting; }));
        out->noteOn();                      // lost while away, and no hang
        std::this_thread::sleep_for(700ms); // a few attempts fail meanwhile
        ASSERT_TRUE(server.start());
        server.listen();
        ASSERT_TRUE(eventually([&] { return out->state() == StreamState::corked; }));
        const int before = probe.blocks;
        out->noteOn();
        ASSERT_TRUE(eventually([&] { return probe.blocks > before + 5; }))
            << "the server asks for audio again";
        ASSERT_TRUE(eventually([&] { return out->state() == StreamState::corked; }));
    }
    EXPECT_EQ(probe.reports, 1);
}

TEST(PulseOutputWithoutServer, NoServerIsRefusedAtOnceAndAHungOneIsGivenUpOn) {
    HungSocket hung;
    struct Case {
        const char* name;
        std::string server;
        OpenOutcome expected;
    };
    const Case cases[] = {
        {"nothing at the socket", "unix:/nonexistent/lirabel/native", OpenOutcome::refused},
        {"a server that never answers", hung.address(), OpenOutcome::noAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;
        auto out = probe.start(c.server);
        ASSERT_TRUE(out);
        ASSERT_TRUE(eventually([&] { return probe.reports == 1; }));
        EXPECT_EQ(probe.outcome, static_cast<int>(c.expected));
        EXPECT_EQ(out->state(), StreamState::noServer);
        out->noteOn();
        EXPECT_EQ(probe.blocks, 0);
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(probe.reports, 1) << "no second attempt";
    }
}

platform::FluidSynthMidi::Options towards(const std::string& server) {
    platform::FluidSynthMidi::Options o;
    o.outputs = {{platform::AudioOutputChoice::Kind::soundServer, server}};
    o.timing = quick;
    o.countBound = 1500ms;
    return o;
}

TEST_F(PulseOutputTest, TheSynthesizerCountsTheServerAndPlaysIntoIt) {
    if (!soundFontInstalled()) GTEST_SKIP() << "no General MIDI soundfont installed";
    platform::FluidSynthMidi midi(towards(server.address()));
    midi.prepare();
    ASSERT_EQ(midi.deviceCount(), 1);
    const auto out = midi.openDefault();
    ASSERT_NE(out, 0u);
    midi.shortMessage(out, midi::programChange(midi::trumpet));
    EXPECT_EQ(midi.outputState(), StreamState::corked);
    midi.shortMessage(out, midi::noteOn(0));
    EXPECT_TRUE(eventually([&] { return midi.outputState() == StreamState::running; }));
    midi.shortMessage(out, midi::noteOff(0));
    // The trumpet's release, then the idle time, then corked again.
    EXPECT_TRUE(eventually([&] { return midi.outputState() == StreamState::corked; }));
    midi.close(out);
    EXPECT_EQ(midi.outputState(), std::nullopt);
    midi.shortMessage(out, midi::noteOn(0)); // after close: dropped
}

TEST(FluidSynthMidiWithHungServer, CountsNoOutputWithinTheBoundAndClosesAtOnce) {
    HungSocket hung;
    auto options = towards(hung.address());
    options.countBound = 300ms;
    int waits = 0;
    options.whileWaiting = [&waits] { ++waits; };
    auto midi = std::make_unique<platform::FluidSynthMidi>(options);
    midi->prepare();
    EXPECT_EQ(midi->deviceCount(), 0);
    EXPECT_GT(waits, 0) << "the window is given the chance to paint while the count is awaited";
    EXPECT_EQ(midi->openDefault(), 0u);
    midi.reset(); // returns: nothing waits for the server
}

TEST(FluidSynthMidiWithHungServer, ACountGivenUpIsNoneAndEndsTheWaitAtOnce) {
    HungSocket hung;
    auto options = towards(hung.address());
    options.countBound = 60s; // never reached: the test would time out first
    int waits = 0;
    platform::FluidSynthMidi* counting = nullptr;
    options.whileWaiting = [&] {
        if (++waits == 3) counting->giveUpCount();
    };
    auto midi = std::make_unique<platform::FluidSynthMidi>(options);
    counting = midi.get();
    midi->prepare();
    EXPECT_EQ(midi->deviceCount(), 0);
    EXPECT_EQ(waits, 3) << "the wait ends with the call that gave up";
    EXPECT_EQ(midi->openDefault(), 0u);
    midi->giveUpCount(); // once settled, the outcome stays
    EXPECT_EQ(midi->deviceCount(), 0);
    midi.reset(); // returns: nothing waits for the server
}

} // namespace
} // namespace lirabel::test
