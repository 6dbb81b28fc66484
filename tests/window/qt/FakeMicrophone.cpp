// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeMicrophone.h"

#include "PlayerTone.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace lirabel::test {

using namespace std::chrono_literals;

struct FakeMicrophone::Shared {
    explicit Shared(Setup s) : setup(s), recordAnswer(s.recordAnswer) {}
    const Setup setup;
    std::atomic<Status> recordAnswer; // the server's answer to recordings opened from now on

    std::mutex mutex;
    std::condition_variable changed;
    int note = -1;                 // what the player plays now; -1 quiet
    std::uint64_t change = 0;      // bumped by every sing, hush and report
    std::optional<Status> pending; // a status for the live recording to report
    std::uint64_t heardChange = 0; // the change the live recording has heard up to...
    double heardMs = 0.0;          // ...and for how long since

    std::atomic<int> recordings{0};
    std::atomic<int> probes{0};
    std::atomic<int> live{0};
    std::atomic<int> answers{0};
};

namespace {

constexpr int blockSamples = 240; // 5 ms
constexpr double blockMs = 1000.0 * blockSamples / FakeMicrophone::rate;
constexpr auto burstEvery = 20ms; // blocks come late, several at once

class Handle final : public platform::Microphone {
public:
    using Samples = window::MicrophoneInput::Samples;
    using Report = window::MicrophoneInput::Report;

    Handle(std::shared_ptr<FakeMicrophone::Shared> shared, Samples samples, Report report, bool record)
        : shared_(std::move(shared)), samples_(std::move(samples)), report_(std::move(report)),
          record_(record), recordAnswer_(shared_->recordAnswer.load()) {
        ++shared_->live;
        if (shared_->setup.answerInsideOpen) {
            // Like a sound library that cannot be loaded: answered at once, no thread at all.
            answer();
            return;
        }
        thread_ = std::thread([this] { run(); });
    }
    ~Handle() override {
        {
            const std::lock_guard lock(shared_->mutex);
            stop_ = true;
        }
        shared_->changed.notify_all();
        if (thread_.joinable()) thread_.join();
        --shared_->live;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    platform::MicrophoneStatus status() const override { return last_; }

private:
    using Status = FakeMicrophone::Status;
    Status finalAnswer() const { return record_ ? recordAnswer_ : shared_->setup.probeAnswer; }
    void answer() {
        if (!record_) ++shared_->answers;
        last_ = finalAnswer();
        if (report_) report_(last_);
    }
    // Waits, unless the handle is dropped meanwhile (false).
    bool waitFor(std::chrono::milliseconds ms) {
        std::unique_lock lock(shared_->mutex);
        return !shared_->changed.wait_for(lock, ms, [this] { return stop_; });
    }

    void run() {
        if (report_) report_(Status::starting);
        if (!waitFor(std::chrono::milliseconds(shared_->setup.answerAfterMs))) return;
        answer();
        if (!record_ || finalAnswer() != Status::ready) {
            // A probe, or a recording that failed: it keeps saying so until it is dropped.
            while (waitFor(50ms))
                if (report_) report_(finalAnswer());
            return;
        }
        listen();
    }

    void listen() {
        const double startMs = FakeMicrophone::nowMs();
        std::int64_t delivered = 0;
        PlayerTone player;
        std::vector<float> block(blockSamples);
        while (waitFor(burstEvery)) {
            int note = -1;
            std::uint64_t change = 0;
            std::optional<Status> status;
            {
                const std::lock_guard lock(shared_->mutex);
                note = shared_->note;
                change = shared_->change;
                status = std::exchange(shared_->pending, std::nullopt);
            }
            // Every block the room has been heard for since the last burst, stamped with when its
            // last sample was heard.
            const auto due = static_cast<std::int64_t>((FakeMicrophone::nowMs() - startMs) / blockMs);
            double heard = 0.0;
            for (; delivered < due; ++delivered) {
                player.fill(block, note);
                if (samples_) samples_(block, startMs + static_cast<double>(delivered + 1) * blockMs);
                heard += blockMs;
            }
            if (status && report_) report_(*status);
            {
                const std::lock_guard lock(shared_->mutex);
                if (shared_->heardChange != change) {
                    shared_->heardChange = change;
                    shared_->heardMs = 0.0;
                }
                shared_->heardMs += heard;
            }
            shared_->changed.notify_all();
        }
    }

    std::shared_ptr<FakeMicrophone::Shared> shared_;
    Samples samples_;
    Report report_;
    const bool record_;
    const Status recordAnswer_; // what the server said to recordings when this one was opened
    bool stop_ = false;         // under shared_->mutex
    std::atomic<Status> last_{Status::starting};
    std::thread thread_;
};

} // namespace

FakeMicrophone::FakeMicrophone(Setup setup) : shared_(std::make_shared<Shared>(setup)) {}

window::MicrophoneInput::Open FakeMicrophone::open() const {
    return
        [shared = shared_](window::MicrophoneInput::Samples samples, window::MicrophoneInput::Report report,
                           bool record) -> std::unique_ptr<platform::Microphone> {
            ++(record ? shared->recordings : shared->probes);
            return std::make_unique<Handle>(shared, std::move(samples), std::move(report), record);
        };
}

double FakeMicrophone::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void FakeMicrophone::sing(int note) {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->note = note;
        ++shared_->change;
    }
    shared_->changed.notify_all();
}

void FakeMicrophone::hush() {
    sing(-1);
}

void FakeMicrophone::answerRecordingsWith(Status status) {
    shared_->recordAnswer = status;
}

void FakeMicrophone::report(Status status) {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->pending = status;
        ++shared_->change;
    }
    shared_->changed.notify_all();
}

bool FakeMicrophone::waitHeard(double ms) {
    std::unique_lock lock(shared_->mutex);
    // Counted from now, in bursts that already sound the latest change.
    const std::uint64_t change = shared_->change;
    const double from = shared_->heardChange == change ? shared_->heardMs : 0.0;
    return shared_->changed.wait_for(
        lock, 20s, [&] { return shared_->heardChange == change && shared_->heardMs >= from + ms; });
}

int FakeMicrophone::recordings() const {
    return shared_->recordings;
}
int FakeMicrophone::probes() const {
    return shared_->probes;
}
int FakeMicrophone::live() const {
    return shared_->live;
}
int FakeMicrophone::answers() const {
    return shared_->answers;
}

} // namespace lirabel::test
