// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone's capture against servers that never answer: a socket that takes the connection
// and says nothing (a stopped or hung sound server) is given up on within the bound, as is a
// socket nobody listens on, and the capture can be dropped at any moment meanwhile.

#include "platform/input/PulseCapture.h"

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

PulseCapture::Options options(bool record, std::string server, int answerMs) {
    PulseCapture::Options o;
    o.record = record;
    o.server = std::move(server);
    o.answerMs = answerMs;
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

} // namespace
} // namespace lirabel::platform
