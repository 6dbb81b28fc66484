// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone's capture against servers that never answer: a socket that takes the connection
// and says nothing (a stopped or hung sound server) is given up on within the bound, as is a
// socket nobody listens on, and the capture can be dropped at any moment meanwhile.

#include "platform/input/PulseCapture.h"
#include "TestSoundServer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lirabel::platform {
namespace {

using namespace std::chrono_literals;

bool pulseInstalled() {
    void* lib = dlopen("libpulse.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (lib) dlclose(lib);
    return lib != nullptr;
}

// A unix socket that is listened on and never accepted: the kernel completes every connection
// and nothing ever answers on it.
class SilentServer {
public:
    SilentServer() {
        dir_ = std::filesystem::temp_directory_path() / ("lirabel-silent-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "native").string();
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
        ::unlink(path_.c_str());
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 ||
            ::listen(fd_, 16) < 0)
            ADD_FAILURE() << "no socket at " << path_;
    }
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string address() const { return "unix:" + path_; }
    std::string path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
    int fd_ = -1;
};

PulseCapture::Options options(bool record, std::string server, int answerMs, std::string source = {}) {
    PulseCapture::Options o;
    o.record = record;
    o.server = std::move(server);
    o.answerMs = answerMs;
    o.source = std::move(source);
    return o;
}

// Every status a capture reported, from its own thread.
struct Reports {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<MicrophoneStatus> seen;

    Microphone::Report report() {
        return [this](MicrophoneStatus s) {
            {
                const std::lock_guard lock(mutex);
                seen.push_back(s);
            }
            changed.notify_all();
        };
    }
    // The first status other than starting, waiting at most `limit`.
    std::optional<MicrophoneStatus> final(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        std::optional<MicrophoneStatus> out;
        changed.wait_for(lock, limit, [&] {
            for (const MicrophoneStatus s : seen)
                if (s != MicrophoneStatus::starting) {
                    out = s;
                    return true;
                }
            return false;
        });
        return out;
    }
};

TEST(PulseCapture, AServerThatNeverAnswersIsGivenUpOnWithinTheBound) {
    if (!pulseInstalled()) GTEST_SKIP() << "libpulse is not installed";
    SilentServer server;
    for (const bool record : {true, false}) {
        Reports reports;
        int blocks = 0;
        PulseCapture capture([&](std::span<const float>, double) { ++blocks; }, reports.report(),
                             options(record, server.address(), 300));
        // Well past the bound, far short of for ever.
        const auto status = reports.final(5s);
        ASSERT_TRUE(status.has_value()) << "record " << record << ": still waiting after 5 s";
        EXPECT_EQ(*status, MicrophoneStatus::noAnswer) << "record " << record;
        EXPECT_EQ(capture.status(), MicrophoneStatus::noAnswer);
        EXPECT_EQ(blocks, 0);
    }
}

TEST(PulseCapture, NoServerAtTheAddressIsReported) {
    if (!pulseInstalled()) GTEST_SKIP() << "libpulse is not installed";
    const SilentServer gone; // its folder, with no socket in it
    Reports reports;
    PulseCapture capture(nullptr, reports.report(), options(true, "unix:" + gone.path() + ".none", 300));
    const auto status = reports.final(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, MicrophoneStatus::noServer);
}

TEST(PulseCapture, DroppedWhileTheServerHangsItLeavesAtOnceAndReportsNothingMore) {
    if (!pulseInstalled()) GTEST_SKIP() << "libpulse is not installed";
    SilentServer server;
    Reports reports;
    {
        PulseCapture capture(nullptr, reports.report(), options(true, server.address(), 200));
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(400ms); // past the bound the dropped capture had
    const std::lock_guard lock(reports.mutex);
    for (const MicrophoneStatus s : reports.seen) EXPECT_EQ(s, MicrophoneStatus::starting);
}

// A server whose only source is its output's monitor has no microphone: what the desktop plays is
// never taken for what the user plays. A monitor the user names is listened to, and so is the
// default once a real source (here a pipe, as a virtual microphone) stands beside the monitor.
TEST(PulseCapture, AMonitorOfTheOutputIsNoMicrophoneUnlessChosen) {
    if (!pulseInstalled() || !test::TestSoundServer::installed()) GTEST_SKIP() << "no sound server here";
    if (const char* named = std::getenv("PULSE_SOURCE"); named && *named)
        GTEST_SKIP() << "PULSE_SOURCE chooses the source for every recording here";
    test::TestSoundServer server;
    ASSERT_TRUE(server.start());
    const auto heard = [&](bool record, const std::string& source) {
        Reports reports;
        PulseCapture capture(nullptr, reports.report(), options(record, server.address(), 3000, source));
        return reports.final(5s);
    };
    for (const bool record : {true, false}) {
        EXPECT_EQ(heard(record, ""), MicrophoneStatus::noSource) << "record " << record;
        EXPECT_EQ(heard(record, "lirabel_null.monitor"), MicrophoneStatus::ready) << "record " << record;
    }
    const std::string fifo =
        std::filesystem::temp_directory_path() / ("lirabel-mic-" + std::to_string(::getpid()));
    const std::string load =
        "pactl --server=" + server.address() +
        " load-module module-pipe-source source_name=lirabel_mic format=float32le rate=48000"
        " channels=1 file=" +
        fifo + " >/dev/null";
    ASSERT_EQ(std::system(load.c_str()), 0);
    for (const bool record : {true, false})
        EXPECT_EQ(heard(record, ""), MicrophoneStatus::ready)
            << "record " << record << ", beside a microphone";
    std::filesystem::remove(fifo);
}

// A server that hangs while it delivers is reported lost the bound after its last block, wherever
// the hang falls between two of the capture's own checks.
TEST(PulseCapture, AServerThatStopsDeliveringIsReportedTheBoundAfterItsLastBlock) {
    if (!pulseInstalled() || !test::TestSoundServer::installed()) GTEST_SKIP() << "no sound server here";
    constexpr int boundMs = 1000;
    for (const int hangAfterMs : {100, 500, 900}) {
        test::TestSoundServer server;
        ASSERT_TRUE(server.start());
        server.listen();
        std::mutex mutex;
        std::chrono::steady_clock::time_point lastBlock{};
        Reports reports;
        PulseCapture capture(
            [&](std::span<const float>, double) {
                const std::lock_guard lock(mutex);
                lastBlock = std::chrono::steady_clock::now();
            },
            reports.report(), options(true, server.address(), boundMs, "lirabel_null.monitor"));
        ASSERT_EQ(reports.final(5s), MicrophoneStatus::ready) << hangAfterMs;
        // Past one of the capture's checks, which it makes a bound apart from the moment it was ready.
        std::this_thread::sleep_for(std::chrono::milliseconds(boundMs + hangAfterMs));
        server.hang();
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (capture.status() == MicrophoneStatus::ready && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        const auto reported = std::chrono::steady_clock::now();
        ASSERT_EQ(capture.status(), MicrophoneStatus::lost) << hangAfterMs;
        const std::lock_guard lock(mutex);
        const auto silentMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(reported - lastBlock).count();
        EXPECT_GE(silentMs, boundMs - 50) << "hung " << hangAfterMs << " ms after a check";
        EXPECT_LE(silentMs, boundMs + 250) << "hung " << hangAfterMs << " ms after a check";
        server.kill();
    }
}

} // namespace
} // namespace lirabel::platform
