// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The event thread in virtual time, on the fake event platform's clock: posted calls and timers
// run as that platform delivers its events, at the top level and inside a command's waits, as Qt
// runs them inside the window's event pumps. After the window has closed the platform delivers
// nothing more, but a toolkit still runs what was posted and the timers: run() does so then.
//
// As unkind as the real loop: a posted call runs some time after it was posted (postDelayMs), and
// never sooner; posts can be held back (as behind a busy event thread) and let go later, when what
// posted them may have closed; and a stop can miss a firing already on its way (stopMissesMs).

#include "microphone/EventThread.h"

#include "FakePlatform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lirabel::test {

class VirtualEventThread final : public EventThread {
public:
    using Ms = FakeEvents::Ms;

    VirtualEventThread(FakeEvents& events, const Lirabel& app);
    ~VirtualEventThread() override;
    VirtualEventThread(const VirtualEventThread&) = delete;
    VirtualEventThread& operator=(const VirtualEventThread&) = delete;

    void post(std::function<void()> call) override;
    std::unique_ptr<OneShotTimer> oneShot(int intervalMs, Precision precision,
                                          std::function<void()> fired) override;

    // The event loop until `until`: the platform's events with the posted calls and timers among
    // them in time order, then, once the window has closed, the posted calls and timers alone.
    void runTo(Ms until);
    void run(Ms ms) { runTo(events_.now() + ms); }

    // Posts from now on wait until released, and then run in the order posted.
    void holdPosts() { holding_ = true; }
    void releasePosts();

    Ms postDelayMs = 3;
    Ms stopMissesMs = 0; // a stop this close before the firing leaves it to come

    int posts() const { return posts_; }       // calls posted so far
    int callsRun() const { return callsRun_; } // posted calls run so far
    int firings() const { return firings_; }   // timer firings so far
    int timersArmed() const;                   // timers whose firing is still to come
    Ms now() const { return events_.now(); }

    struct Timer;

private:
    struct Entry {
        Ms due;
        std::uint64_t seq;
        std::function<void()> call;
    };
    void schedule(Ms due, std::function<void()> call);
    void runDue();

    FakeEvents& events_;
    const Lirabel& app_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<Entry> queue_; // sorted by (due, seq)
    std::vector<std::function<void()>> held_;
    bool holding_ = false;
    std::uint64_t seq_ = 0;
    int posts_ = 0;
    int callsRun_ = 0;
    int firings_ = 0;
    std::vector<std::weak_ptr<Timer>> timers_;
};

} // namespace lirabel::test
