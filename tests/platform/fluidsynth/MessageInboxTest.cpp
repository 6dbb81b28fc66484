// SPDX-License-Identifier: GPL-3.0-or-later
// Messages sent while the synthesizer loads wait in order and are all delivered once it is ready,
// even when the window sends while the synthesizer's thread opens the inbox; none after close.

#include "platform/fluidsynth/MessageInbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

namespace lirabel::test {
namespace {

using platform::MessageInbox;

TEST(MessageInbox, KeepsWhatComesBeforeOpenInOrderAndDropsEverythingAfterClose) {
    MessageInbox inbox;
    std::vector<std::uint32_t> delivered;
    inbox.send(0xC0);       // the programme change of start-up
    inbox.send(0x007F3C90); // a note-on
    inbox.send(0x007F3C80);
    EXPECT_TRUE(delivered.empty());
    inbox.open([&delivered](std::uint32_t m) { delivered.push_back(m); });
    EXPECT_EQ(delivered, (std::vector<std::uint32_t>{0xC0, 0x007F3C90, 0x007F3C80}));
    inbox.send(0x38C0);
    EXPECT_EQ(delivered.back(), 0x38C0u);
    inbox.close();
    inbox.send(0x49C0);
    inbox.open([&delivered](std::uint32_t m) { delivered.push_back(m); }); // too late: stays closed
    inbox.send(0x49C0);
    EXPECT_EQ(delivered.size(), 4u);
}

TEST(MessageInbox, ClosedBeforeTheSynthesizerIsReadyNothingIsDelivered) {
    MessageInbox inbox;
    int delivered = 0;
    inbox.send(0xC0);
    inbox.close();
    inbox.open([&delivered](std::uint32_t) { ++delivered; });
    EXPECT_EQ(delivered, 0);
}

TEST(MessageInbox, OpeningWhileMessagesArriveKeepsTheirOrder) {
    constexpr std::uint32_t count = 20'000;
    for (int round = 0; round < 20; ++round) {
        MessageInbox inbox;
        std::vector<std::uint32_t> delivered;
        std::atomic<bool> go{false};
        std::thread window([&] {
            while (!go.load()) {
            }
            for (std::uint32_t m = 0; m < count; ++m) inbox.send(m);
        });
        std::thread synth([&] {
            go.store(true);
            std::this_thread::yield();
            inbox.open([&delivered](std::uint32_t m) { delivered.push_back(m); });
        });
        window.join();
        synth.join();
        std::vector<std::uint32_t> expected(count);
        std::iota(expected.begin(), expected.end(), 0u);
        ASSERT_EQ(delivered, expected) << "round " << round;
    }
}

} // namespace
} // namespace lirabel::test
