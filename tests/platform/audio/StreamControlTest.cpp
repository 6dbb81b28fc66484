// SPDX-License-Identifier: GPL-3.0-or-later
// The stream rules against a fake sound server in virtual time: corked while idle and uncorked by
// a note-on, a server that goes away and comes back, one that never answers, and nothing sent to
// the server after close.

#include "platform/audio/StreamControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lirabel::test {
namespace {

using platform::ServerLink;
using platform::StreamControl;
using platform::StreamState;
using Ms = StreamControl::Ms;

constexpr StreamControl::Timing timing{1500, 1000, 3000};
constexpr Ms answerMs = 4; // a live server answers a connect within a few milliseconds
constexpr Ms blockMs = 5;  // while the stream runs, the server asks for a block this often

// A sound server as unkind as the real one: it may be down (refusing at once), hung (accepting and
// never answering) or up; it can go away at any moment, and answers arrive later, never inside the
// call that asked.
class FakeServer final : public ServerLink {
public:
    enum class Mood { up, down, hung };

    void attach(StreamControl& control) { control_ = &control; }
    // The server is in `mood` from virtual time `at` on; going away drops a live connection.
    void mood(Ms at, Mood m) { moods_[at] = m; }

    void connect() override {
        calls.push_back(stamp("connect"));
        const std::uint64_t attempt = ++attempt_;
        switch (moodAt(now)) {
        case Mood::down:
            later(now + 1, [this, attempt] {
                if (attempt == attempt_) control_->lost(now);
            });
            break;
        case Mood::up:
            later(now + answerMs, [this, attempt] {
                if (attempt != attempt_) return;
                linked_ = true;
                control_->connected(now);
            });
            break;
        case Mood::hung: break;
        }
    }
    void disconnect() override {
        calls.push_back(stamp("disconnect"));
        ++attempt_; // an answer still on its way is for a connection that is gone
        linked_ = false;
        corked_ = true;
    }
    void cork(bool c) override {
        calls.push_back(stamp(c ? "cork" : "uncork"));
        corked_ = c;
        firstAsk_ = now + askDelayMs;
    }
    void startNoteNow() override { calls.push_back(stamp("note now")); }

    // Runs virtual time to `until`: scheduled answers, mood changes, the control's deadlines, and
    // the blocks a running stream is asked for, rendered with `sounding(t)` voices.
    void runTo(Ms until) {
        while (now < until) {
            ++now;
            for (auto it = pending_.begin(); it != pending_.end() && it->first <= now;) {
                auto call = std::move(it->second);
                it = pending_.erase(it);
                call();
            }
            if (linked_ && moodAt(now) != Mood::up) {
                linked_ = false;
                control_->lost(now);
            }
            if (const auto d = control_->nextDeadline(); d && *d <= now) control_->timer(now);
            if (linked_ && !corked_ && now >= firstAsk_ && now % blockMs == 0) {
                control_->rendered(now, sounding(now));
                ++blocks;
            }
        }
    }

    Ms now = 0;
    // How long after an uncork the server first asks (a sink asleep in a long block).
    Ms askDelayMs = 0;
    std::vector<std::string> calls;
    int blocks = 0;
    std::function<bool(Ms)> sounding = [](Ms) { return false; };

private:
    std::string stamp(const char* what) const { return std::string(what) + "@" + std::to_string(now); }
    Mood moodAt(Ms t) const {
        Mood m = Mood::up;
        for (const auto& [at, mood] : moods_)
            if (at <= t) m = mood;
        return m;
    }
    void later(Ms at, std::function<void()> call) { pending_.emplace(at, std::move(call)); }

    StreamControl* control_ = nullptr;
    std::map<Ms, Mood> moods_;
    std::multimap<Ms, std::function<void()>> pending_;
    std::uint64_t attempt_ = 0;
    bool linked_ = false;
    bool corked_ = true;
    Ms firstAsk_ = 0;
};

struct Rig {
    FakeServer server;
    StreamControl control{server, timing};
    Rig() {
        server.attach(control);
        control.start(server.now);
    }
    void noteAt(Ms t) {
        server.runTo(t);
        control.noteOn(t);
    }
};

using Calls = std::vector<std::string>;

TEST(StreamControl, StartsCorkedAndTheServerDoesNoAudioWorkWhileIdle) {
    Rig r;
    r.server.runTo(60'000);
    EXPECT_EQ(r.control.state(), StreamState::corked);
    EXPECT_EQ(r.server.calls, (Calls{"connect@0", "cork@4"}));
    EXPECT_EQ(r.server.blocks, 0);
}

TEST(StreamControl, ANoteOnUncorksAtOnceAndTheStreamCorksAgainOnceSilentForTheIdleTime) {
    struct Case {
        const char* name;
        Ms note;
        Ms soundsUntil; // the last moment a voice rings (release included)
        Ms corkedAt;    // the first block at least idleMs after it, or after the first block taken
    };
    const Case cases[] = {
        {"a short piano note that rings on for a second", 2000, 3300, 4800},
        {"a note whose voice ends at once", 2000, 2000, 3505},
        {"a note held for ten seconds", 2000, 12'000, 13'500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.server.sounding = [&c](Ms t) { return t >= c.note && t <= c.soundsUntil; };
        r.noteAt(c.note);
        EXPECT_EQ(r.control.state(), StreamState::running);
        r.server.runTo(c.corkedAt + 60'000);
        EXPECT_EQ(r.server.calls, (Calls{"connect@0", "cork@4", "uncork@" + std::to_string(c.note),
                                         "cork@" + std::to_string(c.corkedAt)}));
    }
}

TEST(StreamControl, AServerSlowToAskAfterAnUncorkStillGetsTheNote) {
    Rig r;
    r.server.askDelayMs = 2000; // longer than the idle time
    r.server.sounding = [](Ms t) { return t >= 1000 && t < 1200; };
    r.noteAt(1000);
    r.server.runTo(2900);
    EXPECT_EQ(r.control.state(), StreamState::running) << "corked before the server took anything";
    r.server.runTo(10'000);
    EXPECT_GT(r.server.blocks, 0);
    EXPECT_EQ(r.server.calls, (Calls{"connect@0", "cork@4", "uncork@1000", "cork@4500"}));
}

TEST(StreamControl, NotesWhileRunningStartAtOnceInPlaceOfWhatTheServerHoldsQueued) {
    Rig r;
    r.noteAt(1000);
    r.noteAt(1002); // before the server's first request, which carries both notes anyway
    for (Ms t = 2000; t <= 4000; t += 1000) r.noteAt(t); // a note a second, each silent at once
    r.server.runTo(30'000);
    EXPECT_EQ(r.server.calls, (Calls{"connect@0", "cork@4", "uncork@1000", "note now@2000", "note now@3000",
                                     "note now@4000", "cork@5500"}));
}

TEST(StreamControl, AServerThatGoesAwayIsTriedAgainUntilItIsBack) {
    Rig r;
    r.server.mood(5000, FakeServer::Mood::down);
    r.server.mood(7500, FakeServer::Mood::up);
    r.server.runTo(5500);
    EXPECT_EQ(r.control.state(), StreamState::reconnecting);
    r.server.runTo(20'000);
    EXPECT_EQ(r.control.state(), StreamState::corked);
    EXPECT_EQ(r.server.calls,
              (Calls{"connect@0", "cork@4", "disconnect@5000", "connect@6000", "disconnect@6001",
                     "connect@7001", "disconnect@7002", "connect@8002", "cork@8006"}));
    // Back to normal: a note sounds at once.
    r.noteAt(21'000);
    EXPECT_EQ(r.server.calls.back(), "uncork@21000");
    EXPECT_EQ(r.control.state(), StreamState::running);
}

TEST(StreamControl, ANotePlayedWhileTheServerIsAwayIsHeardOnceItIsBackIfStillRinging) {
    struct Case {
        const char* name;
        Ms note;
        const char* afterReconnect;
    };
    // The server is down from 5000 to 7500 and the stream is back at 8006.
    const Case cases[] = {
        {"still ringing", 7000, "uncork@8006"},
        {"long over", 5100, "cork@8006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.server.mood(5000, FakeServer::Mood::down);
        r.server.mood(7500, FakeServer::Mood::up);
        r.noteAt(c.note);
        EXPECT_EQ(r.control.state(), StreamState::reconnecting);
        r.server.runTo(8006);
        EXPECT_EQ(r.server.calls.back(), c.afterReconnect);
    }
}

TEST(StreamControl, AHungServerIsGivenUpOnAfterTheTimeoutAndTriedAgain) {
    Rig r;
    r.server.mood(5000, FakeServer::Mood::hung); // a restart that hangs
    r.server.mood(12'000, FakeServer::Mood::up);
    r.server.runTo(20'000);
    EXPECT_EQ(r.server.calls,
              (Calls{"connect@0", "cork@4", "disconnect@5000", "connect@6000", "disconnect@9000",
                     "connect@10000", "disconnect@13000", "connect@14000", "cork@14004"}));
    EXPECT_EQ(r.control.state(), StreamState::corked);
}

TEST(StreamControl, NoServerAtTheFirstAttemptMeansNoServerForTheRun) {
    for (const FakeServer::Mood mood : {FakeServer::Mood::down, FakeServer::Mood::hung}) {
        const bool hung = mood == FakeServer::Mood::hung;
        SCOPED_TRACE(hung ? "hung" : "down");
        FakeServer server;
        server.mood(0, mood);
        server.mood(500, FakeServer::Mood::up); // comes up later: not used, the count is made
        StreamControl control(server, timing);
        server.attach(control);
        control.start(0);
        server.runTo(60'000);
        EXPECT_EQ(control.state(), StreamState::noServer);
        EXPECT_FALSE(control.everOpened());
        EXPECT_EQ(server.calls, (Calls{"connect@0", hung ? "disconnect@3000" : "disconnect@1"}));
        EXPECT_EQ(control.nextDeadline(), std::nullopt);
    }
}

TEST(StreamControl, AnAnswerForAnAttemptAlreadyGivenUpOnIsIgnored) {
    FakeServer server;
    StreamControl control(server, timing);
    server.attach(control);
    control.start(0);
    control.timer(3000); // the deadline passes before the server answers
    server.runTo(100);
    control.connected(100); // a stray answer from the dropped attempt
    EXPECT_EQ(control.state(), StreamState::noServer);
    EXPECT_EQ(server.calls, (Calls{"connect@0", "disconnect@0"}));
}

TEST(StreamControl, AfterCloseNothingReachesTheServer) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> before;
        Calls closing; // what close() itself sends
    };
    const Case cases[] = {
        {"corked", [](Rig& r) { r.server.runTo(1000); }, {"disconnect@1000"}},
        {"running", [](Rig& r) { r.noteAt(1000); }, {"disconnect@1000"}},
        {"connecting", [](Rig&) {}, {"disconnect@0"}},
        {"waiting to try again",
         [](Rig& r) {
             r.server.mood(500, FakeServer::Mood::down);
             r.server.runTo(1000);
         },
         {}},
        {"a hung attempt",
         [](Rig& r) {
             r.server.mood(500, FakeServer::Mood::hung);
             r.server.runTo(1600);
         },
         {"disconnect@1600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        c.before(r);
        const std::size_t before = r.server.calls.size();
        r.control.close();
        r.control.close();
        EXPECT_EQ(Calls(r.server.calls.begin() + static_cast<std::ptrdiff_t>(before), r.server.calls.end()),
                  c.closing);
        const std::size_t closed = r.server.calls.size();
        // Every event that can still arrive from the server or the window.
        r.control.noteOn(r.server.now);
        r.control.connected(r.server.now);
        r.control.lost(r.server.now);
        r.control.rendered(r.server.now, true);
        r.control.timer(r.server.now + 100'000);
        r.control.start(r.server.now);
        EXPECT_EQ(r.server.calls.size(), closed);
        EXPECT_EQ(r.control.state(), StreamState::closed);
        EXPECT_EQ(r.control.nextDeadline(), std::nullopt);
    }
}

} // namespace
} // namespace lirabel::test
