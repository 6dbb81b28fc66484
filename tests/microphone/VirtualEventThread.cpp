// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualEventThread.h"

#include <algorithm>
#include <utility>

namespace lirabel::test {

// A timer's state, shared with the firings it has scheduled so that a stopped or destroyed timer's
// firing does nothing when its time comes.
struct VirtualEventThread::Timer {
    int intervalMs;
    std::function<void()> fired;
    std::uint64_t start = 0; // bumped by each start and each stop that cancels
    bool armed = false;
    Ms due = 0;
};

namespace {

class Handle final : public OneShotTimer {
public:
    Handle(std::shared_ptr<VirtualEventThread::Timer> timer, std::function<void(std::uint64_t)> schedule,
           const VirtualEventThread& thread)
        : timer_(std::move(timer)), schedule_(std::move(schedule)), thread_(thread) {}
    ~Handle() override {
        timer_->armed = false;
        ++timer_->start;
    }
    void start() override {
        timer_->armed = true;
        timer_->due = thread_.now() + timer_->intervalMs;
        schedule_(++timer_->start);
    }
    void stop() override {
        if (timer_->armed && timer_->due - thread_.now() < thread_.stopMissesMs) return;
        timer_->armed = false;
        ++timer_->start;
    }

private:
    std::shared_ptr<VirtualEventThread::Timer> timer_;
    std::function<void(std::uint64_t)> schedule_;
    const VirtualEventThread& thread_;
};

} // namespace

VirtualEventThread::VirtualEventThread(FakeEvents& events, const Lirabel& app) : events_(events), app_(app) {}

VirtualEventThread::~VirtualEventThread() {
    *alive_ = false;
}

void VirtualEventThread::post(std::function<void()> call) {
    ++posts_;
    if (holding_) {
        held_.push_back(std::move(call));
        return;
    }
    schedule(events_.now() + postDelayMs, [this, call = std::move(call)] {
        ++callsRun_;
        call();
    });
}

void VirtualEventThread::releasePosts() {
    holding_ = false;
    for (auto& call : std::exchange(held_, {}))
        schedule(events_.now() + postDelayMs, [this, call = std::move(call)] {
            ++callsRun_;
            call();
        });
}

std::unique_ptr<OneShotTimer> VirtualEventThread::oneShot(int intervalMs, Precision,
                                                          std::function<void()> fired) {
    // Both kinds fire exactly at their time here: a coarse timer's leeway is the real loop's.
    auto timer = std::make_shared<Timer>(Timer{intervalMs, std::move(fired)});
    timers_.push_back(timer);
    auto schedule = [this, weak = std::weak_ptr<Timer>(timer)](std::uint64_t start) {
        const auto t = weak.lock();
        this->schedule(t->due, [this, weak, start] {
            const auto t = weak.lock();
            if (!t || !t->armed || t->start != start) return;
            t->armed = false;
            ++firings_;
            t->fired();
        });
    };
    return std::make_unique<Handle>(timer, std::move(schedule), *this);
}

int VirtualEventThread::timersArmed() const {
    return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](const std::weak_ptr<Timer>& w) {
        const auto t = w.lock();
        return t && t->armed;
    }));
}

void VirtualEventThread::schedule(Ms due, std::function<void()> call) {
    const Entry entry{due, seq_++, std::move(call)};
    const auto at = std::upper_bound(queue_.begin(), queue_.end(), entry, [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    queue_.insert(at, entry);
    // Woken by the platform at its time, so that a command's wait runs it as the window's pump does.
    events_.at(due, [this, alive = alive_] {
        if (*alive) runDue();
    });
}

void VirtualEventThread::runDue() {
    // One entry at a time, taken off the queue before it runs: a call that waits pumps again, and
    // the nested pump runs the ones behind it.
    while (!queue_.empty() && queue_.front().due <= events_.now()) {
        auto call = std::move(queue_.front().call);
        queue_.erase(queue_.begin());
        call();
    }
}

void VirtualEventThread::runTo(Ms until) {
    if (!app_.closed) events_.runTo(until);
    // Once the window has closed its platform delivers nothing; the toolkit still runs these.
    while (!queue_.empty() && queue_.front().due <= until) {
        events_.runTo(std::max(events_.now(), queue_.front().due));
        runDue();
    }
    events_.runTo(until);
}

} // namespace lirabel::test
