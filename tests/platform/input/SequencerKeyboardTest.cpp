// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI keyboard: sequencer events as a keyboard sends them, which ports are listened to, what
// it subscribes to and reads through a scripted sequencer, and a system with no sequencer.

#include "platform/input/SequencerKeyboard.h"
#include "platform/input/AlsaSequencer.h"
#include "platform/input/SequencerEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace lirabel::platform {
namespace {

constexpr unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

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
        const snd_seq_event_t ev = noteEvent(c.type, c.channel, c.note, c.velocity);
        const auto out = translateSequencerEvent(ev);
        ASSERT_EQ(out.has_value(), c.kind.has_value()) << int(c.type) << " " << c.velocity;
        const SequencerEvent decoded = decodeSequencerEvent(ev);
        EXPECT_EQ(decoded.kind, c.kind ? SequencerEvent::Kind::note : SequencerEvent::Kind::other);
        if (!out) continue;
        EXPECT_EQ(out->kind, *c.kind) << int(c.type) << " " << c.velocity;
        EXPECT_EQ(out->note, c.note);
        EXPECT_EQ(out->channel, c.channel);
        EXPECT_EQ(decoded.note.kind, *c.kind);
        EXPECT_EQ(decoded.note.note, c.note);
    }
}

TEST(SequencerEvents, APortAnnouncedNamesItsClientAndPort) {
    snd_seq_event_t ev{};
    ev.type = SND_SEQ_EVENT_PORT_START;
    ev.data.addr.client = 24;
    ev.data.addr.port = 2;
    const SequencerEvent decoded = decodeSequencerEvent(ev);
    EXPECT_EQ(decoded.kind, SequencerEvent::Kind::portStarted);
    EXPECT_EQ(decoded.port.client, 24);
    EXPECT_EQ(decoded.port.port, 2);
}

TEST(SequencerEvents, SubscribesToOtherClientsReadablePortsOnly) {
    constexpr int us = 128;
    const struct {
        int client;
        unsigned caps;
        bool wanted;
    } cases[] = {
        {20, readable, true},                               // a USB keyboard
        {14, readable | writable, true},                    // a through port
        {20, SND_SEQ_PORT_CAP_READ, false},                 // no subscribing
        {20, writable, false},                              // a synthesizer
        {20, readable | SND_SEQ_PORT_CAP_NO_EXPORT, false}, // kept private
        {us, readable, false},                              // ourselves
        {SND_SEQ_CLIENT_SYSTEM, readable, false},           // timer and announce, followed apart
    };
    for (const auto& c : cases)
        EXPECT_EQ(worthSubscribing(us, c.client, c.caps), c.wanted) << c.client << " " << c.caps;
}

// A sequencer as a test scripts it: the ports there are, which subscriptions it refuses, and the
// events waiting. What the keyboard asked of it is kept in the shared record, which outlives it.
struct Script {
    KeyboardStatus openAnswer = KeyboardStatus::ready;
    int client = 128;
    std::map<std::pair<int, int>, unsigned> ports; // (client, port) -> capabilities
    std::set<std::pair<int, int>> refused;         // subscriptions the sequencer refuses
    std::deque<SequencerEvent> events;
    std::vector<std::pair<int, int>> subscribed; // in the order asked, refused ones too
    int opens = 0;
};

class ScriptedSequencer final : public Sequencer {
public:
    explicit ScriptedSequencer(Script& s) : s_(s) {}
    KeyboardStatus open(const char*, const char*) override {
        ++s_.opens;
        return s_.openAnswer;
    }
    int client() const override { return s_.client; }
    int pollDescriptor() const override { return 7; }
    bool connectFrom(int client, int port) override {
        s_.subscribed.emplace_back(client, port);
        return !s_.refused.contains({client, port});
    }
    std::vector<SequencerPort> ports() override {
        std::vector<SequencerPort> out;
        for (const auto& [at, caps] : s_.ports) out.push_back({at.first, at.second, caps});
        return out;
    }
    std::optional<unsigned> capabilities(int client, int port) override {
        const auto it = s_.ports.find({client, port});
        if (it == s_.ports.end()) return std::nullopt;
        return it->second;
    }
    SequencerEvent next() override {
        if (s_.events.empty()) return {};
        SequencerEvent e = s_.events.front();
        s_.events.pop_front();
        return e;
    }

private:
    Script& s_;
};

SequencerEvent note(KeyboardNote::Kind kind, int n) {
    SequencerEvent e;
    e.kind = SequencerEvent::Kind::note;
    e.note = {kind, n, 0};
    return e;
}
SequencerEvent announced(int client, int port) {
    SequencerEvent e;
    e.kind = SequencerEvent::Kind::portStarted;
    e.port = {client, port, 0};
    return e;
}
SequencerEvent plain(SequencerEvent::Kind kind) {
    SequencerEvent e;
    e.kind = kind;
    return e;
}

const std::pair<int, int> announcePort{SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE};

TEST(SequencerKeyboard, ASequencerThatCannotBeOpenedIsReportedAndAskedNothingMore) {
    for (const KeyboardStatus answer : {KeyboardStatus::noSequencer, KeyboardStatus::openFailed}) {
        Script s;
        s.openAnswer = answer;
        s.ports = {{{20, 0}, readable}};
        s.events = {note(KeyboardNote::Kind::pressed, 60)};
        SequencerKeyboard keyboard(std::make_unique<ScriptedSequencer>(s));
        EXPECT_EQ(keyboard.status(), answer);
        EXPECT_EQ(keyboard.pollDescriptor(), -1);
        int notes = 0;
        keyboard.drain([&](const KeyboardNote&) { ++notes; });
        EXPECT_EQ(notes, 0);
        EXPECT_TRUE(s.subscribed.empty());
        EXPECT_EQ(s.opens, 1);
    }
}

TEST(SequencerKeyboard, FollowsTheAnnouncementsAndSubscribesToEveryReadablePortThere) {
    Script s;
    s.ports = {
        {{0, 0}, readable},                               // the system's timer
        {{0, 1}, readable},                               // its announce port
        {{14, 0}, readable | writable},                   // through
        {{20, 0}, readable},                              // a keyboard
        {{20, 1}, writable},                              // its synthesizer half
        {{24, 0}, readable | SND_SEQ_PORT_CAP_NO_EXPORT}, // kept private
        {{128, 0}, writable | readable},                  // ourselves
        {{32, 0}, readable},                              // a second keyboard that refuses us
    };
    s.refused = {{32, 0}};
    SequencerKeyboard keyboard(std::make_unique<ScriptedSequencer>(s));
    ASSERT_EQ(keyboard.status(), KeyboardStatus::ready);
    EXPECT_EQ(keyboard.pollDescriptor(), 7);
    const std::vector<std::pair<int, int>> asked{announcePort, {14, 0}, {20, 0}, {32, 0}};
    EXPECT_EQ(s.subscribed, asked);
    EXPECT_EQ(keyboard.subscriptionCount(), 2) << "a refused subscription is not counted";
}

TEST(SequencerKeyboard, DrainHandsOverEveryNoteInOrderAndSubscribesToPortsAnnouncedMeanwhile) {
    using K = KeyboardNote::Kind;
    Script s;
    SequencerKeyboard keyboard(std::make_unique<ScriptedSequencer>(s));
    ASSERT_EQ(keyboard.status(), KeyboardStatus::ready);
    s.subscribed.clear();
    // A keyboard plugged in while we listen, a synthesizer, and a port gone before it was looked at.
    s.ports = {{{20, 0}, readable}, {{21, 0}, writable}};
    s.events = {note(K::pressed, 60),
                plain(SequencerEvent::Kind::overrun), // lost events do not end the drain
                announced(20, 0),
                plain(SequencerEvent::Kind::other),
                announced(21, 0),
                announced(22, 0),
                note(K::released, 60),
                note(K::pressed, 62)};
    std::vector<std::pair<K, int>> heard;
    keyboard.drain([&](const KeyboardNote& n) { heard.emplace_back(n.kind, n.note); });
    const std::vector<std::pair<K, int>> expected{{K::pressed, 60}, {K::released, 60}, {K::pressed, 62}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(s.subscribed, (std::vector<std::pair<int, int>>{{20, 0}}));
    EXPECT_EQ(keyboard.subscriptionCount(), 1);
    EXPECT_TRUE(s.events.empty());

    // Later events come with the next drain; an empty queue hands over nothing.
    heard.clear();
    keyboard.drain([&](const KeyboardNote& n) { heard.emplace_back(n.kind, n.note); });
    EXPECT_TRUE(heard.empty());
    s.events = {note(K::released, 62)};
    keyboard.drain([&](const KeyboardNote& n) { heard.emplace_back(n.kind, n.note); });
    EXPECT_EQ(heard, (std::vector<std::pair<K, int>>{{K::released, 62}}));
}

TEST(AlsaSequencer, NoSequencerDeviceIsReportedAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    SequencerKeyboard keyboard(std::make_unique<AlsaSequencer>("/nonexistent/snd/seq"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(keyboard.status(), KeyboardStatus::noSequencer);
    EXPECT_EQ(keyboard.pollDescriptor(), -1);
}

// On this machine as it is: without the device (as on CI) the same clean report; with one, a client
// that is ready to be watched.
TEST(AlsaSequencer, TheSystemsOwnSequencer) {
    const auto keyboard = openAlsaKeyboard();
    if (!std::filesystem::exists(AlsaSequencer::devicePath)) {
        EXPECT_EQ(keyboard->status(), KeyboardStatus::noSequencer);
        return;
    }
    ASSERT_NE(keyboard->status(), KeyboardStatus::noSequencer);
    if (keyboard->status() == KeyboardStatus::ready) {
        EXPECT_GE(keyboard->pollDescriptor(), 0);
    }
    keyboard->drain([](const KeyboardNote&) {});
}

} // namespace
} // namespace lirabel::platform
