// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI keyboard: sequencer events as a keyboard sends them, which ports are listened to, and a
// system with no sequencer.

#include "listen/AlsaSequencerKeyboard.h"
#include "listen/SequencerEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace lirabel::listen {
namespace {

snd_seq_event_t noteEvent(snd_seq_event_type_t type, int channel, int note, int velocity) {
    snd_seq_event_t ev{};
    ev.type = type;
    ev.data.note.channel = static_cast<unsigned char>(channel);
    ev.data.note.note = static_cast<unsigned char>(note);
    ev.data.note.velocity = static_cast<unsigned char>(velocity);
    return ev;
}

TEST(SequencerEvents, NoteOnsAndOffsBecomePressesAndReleases) {
    using K = KeyboardNote::Kind;
    const struct {
        snd_seq_event_type_t type;
        int channel, note, velocity;
        std::optional<K> kind;
    } cases[] = {
        {SND_SEQ_EVENT_NOTEON, 0, 60, 100, K::pressed},
        {SND_SEQ_EVENT_NOTEON, 9, 127, 1, K::pressed},
        {SND_SEQ_EVENT_NOTEON, 0, 60, 0, K::released}, // running-status keyboards end notes so
        {SND_SEQ_EVENT_NOTEOFF, 15, 21, 64, K::released},
        {SND_SEQ_EVENT_NOTEOFF, 0, 60, 0, K::released},
        {SND_SEQ_EVENT_KEYPRESS, 0, 60, 90, std::nullopt}, // aftertouch
        {SND_SEQ_EVENT_CONTROLLER, 0, 64, 127, std::nullopt},
        {SND_SEQ_EVENT_PGMCHANGE, 0, 0, 0, std::nullopt},
        {SND_SEQ_EVENT_CLOCK, 0, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto out = translateSequencerEvent(noteEvent(c.type, c.channel, c.note, c.velocity));
        ASSERT_EQ(out.has_value(), c.kind.has_value()) << int(c.type) << " " << c.velocity;
        if (!out) continue;
        EXPECT_EQ(out->kind, *c.kind) << int(c.type) << " " << c.velocity;
        EXPECT_EQ(out->note, c.note);
        EXPECT_EQ(out->channel, c.channel);
    }
}

TEST(SequencerEvents, SubscribesToOtherClientsReadablePortsOnly) {
    constexpr unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    constexpr int us = 128;
    const struct {
        int client;
        unsigned caps;
        bool wanted;
    } cases[] = {
        {20, readable, true},                                                        // a USB keyboard
        {14, readable | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, true}, // a through port
        {20, SND_SEQ_PORT_CAP_READ, false},                                          // no subscribing
        {20, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, false},           // a synthesizer
        {20, readable | SND_SEQ_PORT_CAP_NO_EXPORT, false},                          // kept private
        {us, readable, false},                                                       // ourselves
        {SND_SEQ_CLIENT_SYSTEM, readable, false}, // timer and announce, followed apart
    };
    for (const auto& c : cases)
        EXPECT_EQ(worthSubscribing(us, c.client, c.caps), c.wanted) << c.client << " " << c.caps;
}

TEST(AlsaSequencerKeyboard, NoSequencerDeviceIsReportedAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    AlsaSequencerKeyboard keyboard("/nonexistent/snd/seq");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(keyboard.status(), KeyboardStatus::noSequencer);
    EXPECT_EQ(keyboard.pollDescriptor(), -1);
    int notes = 0;
    keyboard.drain([&](const KeyboardNote&) { ++notes; });
    EXPECT_EQ(notes, 0);
}

// On this machine as it is: without the device (as on CI) the same clean report; with one, a client
// that is ready to be watched.
TEST(AlsaSequencerKeyboard, TheSystemsOwnSequencer) {
    AlsaSequencerKeyboard keyboard;
    if (!std::filesystem::exists(AlsaSequencerKeyboard::devicePath)) {
        EXPECT_EQ(keyboard.status(), KeyboardStatus::noSequencer);
        return;
    }
    ASSERT_NE(keyboard.status(), KeyboardStatus::noSequencer);
    if (keyboard.status() == KeyboardStatus::ready) {
        EXPECT_GE(keyboard.pollDescriptor(), 0);
    }
    keyboard.drain([](const KeyboardNote&) {});
}

} // namespace
} // namespace lirabel::listen
