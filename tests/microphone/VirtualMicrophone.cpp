// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualMicrophone.h"

#include "PlayerTone.h"

#include <optional>
#include <vector>

namespace lirabel::test {

// Fakes a microphone on the fake platform's clock. The function from open() counts each opening
// and builds a handle, which schedules its own callbacks as platform events: first the starting
// report, then the answer, then either repeats of that answer or bursts of sample blocks. One
// shared struct carries the test's settings in (note, pending status, next recording's answer) and
// the counters out. Handles and the open function co-own it, but the event platform is held by
// reference and must outlive them.
struct VirtualMicrophone::Shared {
    Shared(FakeEvents& e, Setup s) : events(e), setup(s), recordAnswer(s.recordAnswer) {}
    FakeEvents& events;
    const Setup setup;
    Status recordAnswer;
    int note = -1;                 // what the player plays now; -1 quiet
    std::optional<Status> pending; // a status for the live recording to report
    int recordings = 0, probes = 0, live = 0, answers = 0, blocks = 0;
};

namespace {

using Ms = VirtualMicrophone::Ms;
using Status = VirtualMicrophone::Status;

class Handle final : public platform::Microphone {
public:
    Handle(std::shared_ptr<VirtualMicrophone::Shared> shared, Samples samples, Report report, bool record)
        : state_(std::make_shared<State>()) {
        State& s = *state_;
        s.shared = std::move(shared);
        s.samples = std::move(samples);
        s.report = std::move(report);
        s.record = record;
        // Copied at opening, so a later answerRecordingsWith() leaves this handle's answer as it
        // was.
        s.answer = record ? s.shared->recordAnswer : s.shared->setup.probeAnswer;
        s.openedAt = s.shared->events.now();
        ++s.shared->live;
        // Here the report arrives while the handle is still being constructed, before the opener
        // holds it, and no starting report precedes it.
        if (s.shared->setup.answerInsideOpen) {
            // Like a sound library that cannot be loaded: answered at once, no thread at all.
            answer(state_);
            return;
        }
        // Scheduled even with no delay, so the report comes from a platform event and not from
        // inside open.
        later(state_, 0, [](const std::shared_ptr<State>& st) {
            if (st->report) st->report(Status::starting);
        });
        later(state_, s.shared->setup.answerAfterMs, &answer);
    }
    ~Handle() override {
        // Events already scheduled are not cancelled; they co-own the state, find this flag when
        // their time comes and return.
        state_->dropped = true;
        --state_->shared->live;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    platform::MicrophoneStatus status() const override { return state_->last; }

private:
    struct State {
        std::shared_ptr<VirtualMicrophone::Shared> shared;
        Samples samples;
        Report report;
        bool record = false;
        Status answer = Status::ready;
        Status last = Status::starting;
        bool dropped = false;
        Ms openedAt = 0;
        Ms heardTo = 0; // the end of the last block handed over
        PlayerTone player;
    };

    using Step = void (*)(const std::shared_ptr<State>&);
    // Runs `step` `afterMs` from now on the handle's "thread", unless it has been dropped by then.
    static void later(const std::shared_ptr<State>& state, Ms afterMs, Step step) {
        FakeEvents& events = state->shared->events;
        events.at(events.now() + afterMs, [state, step] {
            if (state->dropped) return;
            // Each repeat or burst schedules the next one, so skipping a single step ends the
            // whole chain.
            if (state->shared->events.now() - state->openedAt > VirtualMicrophone::boundMs) return;
            step(state);
        });
    }

    static void answer(const std::shared_ptr<State>& state) {
        State& s = *state;
        // Repeats don't pass through here, so a probe counts once, and one dropped before its
        // answer not at all.
        if (!s.record) ++s.shared->answers;
        s.last = s.answer;
        if (s.report) s.report(s.answer);
        if (s.shared->setup.answerInsideOpen) return;
        if (!s.record || s.answer != Status::ready) {
            repeat(state);
            return;
        }
        // Sound counts from the answer, not from the opening: opened at 0 and answered at 30, the
        // first burst at 50 hands over blocks stamped 35, 40, 45 and 50.
        s.heardTo = s.shared->events.now();
        burst(state);
    }

    // A probe, or a recording that failed: it keeps saying so until it is dropped.
    static void repeat(const std::shared_ptr<State>& state) {
        later(state, VirtualMicrophone::repeatEveryMs, [](const std::shared_ptr<State>& st) {
            if (st->report) st->report(st->answer);
            repeat(st);
        });
    }

    static void burst(const std::shared_ptr<State>& state) {
        later(state, VirtualMicrophone::burstEveryMs, [](const std::shared_ptr<State>& st) {
            State& s = *st;
            // Taken out of the shared slot, so one burst reports it once. Probes never look here;
            // a status set while no recording is delivering waits for the next one that does.
            const std::optional<Status> status = std::exchange(s.shared->pending, std::nullopt);
            std::vector<float> block(VirtualMicrophone::blockSamples);
            bool first = true;
            // Every block heard since the last burst, stamped with when its last sample was heard.
            while (s.heardTo + VirtualMicrophone::blockMs <= s.shared->events.now()) {
                // The note is read at delivery, so one set at 45 sounds in the whole burst at 50,
                // its block stamped 35 included.
                s.player.fill(block, s.shared->note);
                s.heardTo += VirtualMicrophone::blockMs;
                ++s.shared->blocks;
                if (s.samples) s.samples(block, static_cast<double>(s.heardTo));
                // The reported status changes only what status() returns; blocks keep coming after
                // it, even for a failure, until the handle is dropped.
                if (first && status) {
                    s.last = *status;
                    if (s.report) s.report(*status);
                }
                first = false;
            }
            // Dropped from inside a callback (the recording closed on its own report): no more.
            if (!s.dropped) burst(st);
        });
    }

    std::shared_ptr<State> state_;
};

} // namespace

VirtualMicrophone::VirtualMicrophone(FakeEvents& events, Setup setup)
    : shared_(std::make_shared<Shared>(events, setup)) {}

MicrophoneListener::Open VirtualMicrophone::open() const {
    return [shared = shared_](MicrophoneListener::Samples samples, MicrophoneListener::Report report,
                              bool record) -> std::unique_ptr<platform::Microphone> {
        // Counted before the handle exists, so a report made inside open already sees its own
        // opening in the count.
        ++(record ? shared->recordings : shared->probes);
        return std::make_unique<Handle>(shared, std::move(samples), std::move(report), record);
    };
}

void VirtualMicrophone::sing(int note) {
    shared_->note = note;
}
void VirtualMicrophone::report(Status status) {
    // There is one slot: a second status set before the next burst replaces the first.
    shared_->pending = status;
}
void VirtualMicrophone::answerRecordingsWith(Status status) {
    shared_->recordAnswer = status;
}
int VirtualMicrophone::recordings() const {
    return shared_->recordings;
}
int VirtualMicrophone::probes() const {
    return shared_->probes;
}
int VirtualMicrophone::live() const {
    return shared_->live;
}
int VirtualMicrophone::answers() const {
    return shared_->answers;
}
int VirtualMicrophone::blocks() const {
    return shared_->blocks;
}

} // namespace lirabel::test
