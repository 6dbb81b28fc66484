// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer over the sound server output: it counts a private PulseAudio server as its one
// output and plays into it, corked again once the note has died away; a hung server is counted as
// no output within the bound and holds nothing up.

#include "Eventually.h"
#include "SynthRender.h"
#include "TestSoundServer.h"

#include "platform/fluidsynth/FluidSynthMidi.h"
#include "sound/MidiMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace lirabel::test {
namespace {

using platform::StreamState;
using namespace std::chrono_literals;

constexpr platform::StreamControl::Timing quick{300, 200, 600};

class FluidSynthServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestSoundServer::installed()) GTEST_SKIP() << "no PulseAudio server installed";
        if (!soundFontInstalled()) GTEST_SKIP() << "no General MIDI soundfont installed";
        ASSERT_TRUE(server.start());
        server.listen();
    }
    TestSoundServer server;
};

platform::FluidSynthMidi::Options towards(const std::string& server) {
    platform::FluidSynthMidi::Options o;
    o.outputs = {{platform::AudioOutputChoice::Kind::soundServer, server}};
    o.timing = quick;
    o.countBound = 1500ms;
    return o;
}

TEST_F(FluidSynthServerTest, CountsTheServerAndPlaysIntoIt) {
    platform::FluidSynthMidi midi(towards(server.address()));
    midi.prepare();
    ASSERT_EQ(midi.deviceCount(), 1);
    const auto out = midi.openDefault();
    ASSERT_NE(out, 0u);
    midi.shortMessage(out, midi::programChange(midi::trumpet));
    // Counted as soon as the stream reports itself open, a moment before the synthesizer's thread
    // holds it; once held, a program change alone leaves it corked.
    EXPECT_TRUE(eventually([&] { return midi.outputState().has_value(); }));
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
