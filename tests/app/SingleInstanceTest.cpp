// SPDX-License-Identifier: GPL-3.0-or-later
// The one-window claim without a window: where the lock and the socket live, and how a start
// meets a holder that answers, one that is silent, and peers that send nothing.
#include "SingleInstance.h"

#include "lirabel/Version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lirabel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "lirabel-one-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    std::string sub(const std::string& name, mode_t mode = 0700) const {
        const std::string p = path + "/" + name;
        ::mkdir(p.c_str(), mode);
        ::chmod(p.c_str(), mode);
        return p;
    }
    std::string path;
};

std::string socketIn(const std::string& folder) {
    return folder + "/" + version::desktopId + ".socket";
}

int listenAt(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd, 8), 0);
    return fd;
}

int connectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

std::string readFor(int fd, std::chrono::milliseconds wait) {
    std::string text;
    const auto deadline = Clock::now() + wait;
    while (text.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buffer[32];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

TEST(SingleInstance, TheRuntimeFolderIsAlwaysAPrivateOneOfMine) {
    Folder base;
    const std::string tmp = base.sub("tmp", 01777);
    const std::string mine = tmp + "/lirabel-" + std::to_string(::getuid());
    const std::string cache = base.sub("cache");
    const std::string privateRun = base.sub("run");
    const std::string openRun = base.sub("open-run", 0755);

    EXPECT_EQ(SingleInstance::privateRuntimeFolderAmong(privateRun, tmp, cache, ""), privateRun);
    // A runtime folder others may enter, or none: one made for the user under the temporary folder.
    EXPECT_EQ(SingleInstance::privateRuntimeFolderAmong(openRun, tmp, cache, ""), mine);
    EXPECT_EQ(SingleInstance::privateRuntimeFolderAmong("", tmp, cache, ""), mine);
    struct stat st {};
    ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod(mine.c_str(), 0755); // ours with wider rights: narrowed again
    EXPECT_EQ(SingleInstance::privateRuntimeFolderAmong("", tmp, cache, ""), mine);
    ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::remove_all(mine);

    // That name already taken, by a file, a link or (as root) another user's folder: never used,
    // and never no folder at all while the user has a cache folder.
    std::ofstream(mine) << "planted";
    EXPECT_EQ(SingleInstance::privateRuntimeFolderAmong("", tmp, cache, ""), cache + "/lirabel");
    fs::remove(mine);
    fs::create_directory_symlink(privateRun, mine);
    EXPECT_EQ(SingleInstance::privateRuntimeFolderAmong("", tmp, "", base.path),
              base.path + "/.cache/lirabel");
    fs::remove(mine);
    if (::getuid() == 0) {
        ::mkdir(mine.c_str(), 0700);
        ASSERT_EQ(::chown(mine.c_str(), 65534, 65534), 0);
        EXPECT_EQ(SingleInstance::privateRuntimeFolderAmong("", tmp, cache, ""), cache + "/lirabel");
        ::rmdir(mine.c_str());
    }
    std::ofstream(mine) << "planted";
    EXPECT_EQ(SingleInstance::privateRuntimeFolderAmong("", tmp, "", ""), "") << "no home, no cache";
}

TEST(SingleInstance, OneSettingsFileHasOneLockWhateverItsName) {
    Folder base;
    const std::string app = base.sub("app");
    const std::string run = base.sub("run");
    const std::string elsewhere = base.sub("elsewhere");
    std::ofstream(elsewhere + "/Lirabel.ini") << "[Config]\n";
    fs::create_symlink(elsewhere + "/Lirabel.ini", app + "/Lirabel.ini");

    EXPECT_EQ(SingleInstance::settingsLockPath(app + "/Lirabel.ini", run), elsewhere + "/.Lirabel.ini.lock")
        << "a link's lock lies beside the file it leads to";
    EXPECT_EQ(SingleInstance::settingsLockPath(elsewhere + "/../elsewhere/Lirabel.ini", run),
              elsewhere + "/.Lirabel.ini.lock");
    EXPECT_EQ(SingleInstance::settingsLockPath(run + "/Lirabel.ini", run), run + "/.Lirabel.ini.lock")
        << "a file not made yet";
    EXPECT_EQ(SingleInstance::settingsLockPath("", run), "");
    if (::getuid() == 0) {
        // A folder that is not the user's: the lock goes to the runtime folder, one for the file.
        const std::string shared = base.sub("shared", 01777);
        ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
        const std::string lock = SingleInstance::settingsLockPath(shared + "/Lirabel.ini", run);
        EXPECT_EQ(lock.rfind(run + "/settings-", 0), 0u) << lock;
        EXPECT_EQ(SingleInstance::settingsLockPath(shared + "/./Lirabel.ini", run), lock);
        EXPECT_NE(SingleInstance::settingsLockPath(shared + "/Other.ini", run), lock);
    }
}

TEST(SingleInstance, AnAnsweringHolderKeepsTheWindowAndASilentOneIsTakenOver) {
    Folder base;
    const std::string run = base.sub("run");
    const std::string settings = base.sub("app") + "/.Lirabel.ini.lock";
    {
        // The holder answers that its window is shown: this start ends.
        SingleInstance holder(run, settings);
        ASSERT_EQ(holder.claim(), SingleInstance::Outcome::first);
        // The holder's own listener answers "starting" and waits for a window it will never
        // have here; a fake holder at its socket says "ok" instead.
        ::unlink(socketIn(run).c_str());
        const int fake = listenAt(socketIn(run));
        std::thread answer([fake] {
            const int peer = ::accept(fake, nullptr, nullptr);
            (void)readFor(peer, std::chrono::seconds(2));
            (void)::send(peer, "ok\n", 3, MSG_NOSIGNAL);
            ::close(peer);
        });
        SingleInstance later(run, settings);
        EXPECT_EQ(later.claim(), SingleInstance::Outcome::answered);
        answer.join();
        ::close(fake);
        EXPECT_TRUE(holder.ownsSettings());
    }
    {
        // A holder that listens and never answers: taken over after about a second.
        SingleInstance holder(run, settings);
        ASSERT_EQ(holder.claim(), SingleInstance::Outcome::first);
        ::unlink(socketIn(run).c_str());
        const int silent = listenAt(socketIn(run));
        SingleInstance later(run, settings);
        const auto t0 = Clock::now();
        EXPECT_EQ(later.claim(), SingleInstance::Outcome::first);
        const auto took = Clock::now() - t0;
        EXPECT_GE(took, std::chrono::milliseconds(900));
        EXPECT_LT(took, std::chrono::milliseconds(2500));
        EXPECT_TRUE(later.ownsSettings());
        EXPECT_FALSE(holder.ownsSettings()) << "the silent holder would still write the settings";
        ::close(silent);
    }
}

TEST(SingleInstance, PeersThatSendNothingDoNotHoldUpARequest) {
    Folder base;
    const std::string run = base.sub("run");
    SingleInstance holder(run, "");
    ASSERT_EQ(holder.claim(), SingleInstance::Outcome::first);
    std::vector<int> idle;
    for (int i = 0; i < 20; ++i) idle.push_back(connectTo(socketIn(run)));
    const int asking = connectTo(socketIn(run));
    const auto t0 = Clock::now();
    ASSERT_EQ(::send(asking, "activate\n", 9, MSG_NOSIGNAL), 9);
    EXPECT_EQ(readFor(asking, std::chrono::seconds(2)), "starting\n");
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
    // An idle peer is dropped once its time is up.
    EXPECT_EQ(readFor(idle.back(), std::chrono::seconds(2)), "");
    char byte;
    EXPECT_EQ(::recv(idle.back(), &byte, 1, MSG_DONTWAIT), 0) << "the idle peer was never dropped";
    for (const int fd : idle) ::close(fd);
    ::close(asking);
}

} // namespace
} // namespace lirabel
