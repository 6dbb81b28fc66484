// SPDX-License-Identifier: GPL-3.0-or-later
// The lock file of the one-window rule: held by one at a time, taken over by putting a new file in
// place, left by a holder that learns it was taken over, never kept by a child past its exec, and
// its holder's line read only from a plain file of this user's.
#include "OwnedLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lirabel {
namespace {

namespace fs = std::filesystem;

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "lirabel-lock-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    std::string file(const char* name) const { return path + "/" + name; }
    std::string path;
};

TEST(OwnedLock, OneHolderAtATimeAndFreeOnceItGoes) {
    Folder folder;
    const std::string path = folder.file("app.lock");
    auto first = std::make_unique<OwnedLock>(path);
    OwnedLock second(path);
    ASSERT_TRUE(first->tryTake());
    EXPECT_TRUE(first->owned());
    EXPECT_FALSE(second.tryTake());
    EXPECT_FALSE(second.owned());
    first.reset();
    EXPECT_TRUE(second.tryTake());
    EXPECT_TRUE(second.owned());
}

TEST(OwnedLock, ATakeOverLeavesTheOldHolderOwningNothing) {
    Folder folder;
    const std::string path = folder.file("app.lock");
    OwnedLock old(path);
    ASSERT_TRUE(old.tryTake());
    old.record("/run/old.socket\n");

    auto newer = std::make_unique<OwnedLock>(path);
    ASSERT_FALSE(newer->tryTake());
    ASSERT_TRUE(newer->takeOver());
    EXPECT_TRUE(newer->owned());
    EXPECT_FALSE(old.owned()) << "the old holder still thinks the file is its own";
    EXPECT_EQ(OwnedLock::recorded(path), "") << "the new file carries the old holder's line";
    newer->record("/run/new.socket\n");
    EXPECT_EQ(OwnedLock::recorded(path), "/run/new.socket");

    // A third start meets the newer holder, and once that has gone takes the lock itself; the old
    // holder, still holding its old file, never owns it again.
    OwnedLock third(path);
    EXPECT_FALSE(third.tryTake());
    newer.reset();
    EXPECT_TRUE(third.tryTake());
    EXPECT_FALSE(old.owned());
    EXPECT_TRUE(old.tryTake() == false) << "the old holder took the lock from the third";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1)
        << "a take-over left a file behind";
}

TEST(OwnedLock, AChildStartedWhileItIsHeldDoesNotKeepIt) {
    Folder folder;
    const std::string path = folder.file("app.lock");
    auto holder = std::make_unique<OwnedLock>(path);
    ASSERT_TRUE(holder->tryTake());
    // Started as any program we ran would be: fork and exec.
    pid_t child = 0;
    char sh[] = "/bin/sh", c[] = "-c", script[] = "sleep 5";
    char* argv[] = {sh, c, script, nullptr};
    ASSERT_EQ(posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv, environ), 0);
    holder.reset();
    OwnedLock next(path);
    const bool taken = next.tryTake();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(taken) << "the child kept the lock past its exec";
}

TEST(OwnedLock, TheHoldersLineIsReadOnlyFromAPlainFileOfMine) {
    Folder folder;
    const auto write = [&folder](const char* name, const std::string& text) {
        std::ofstream(folder.file(name), std::ios::binary) << text;
        return folder.file(name);
    };
    const std::string good = write("good.lock", "/run/user/1/app.socket\n");
    fs::create_symlink(good, folder.file("link.lock"));
    const struct {
        std::string path;
        std::string want;
    } cases[] = {
        {good, "/run/user/1/app.socket"},
        {write("two.lock", "/a.socket\n/b.socket\n"), "/a.socket"},
        {write("empty.lock", ""), ""},
        {write("unended.lock", "/run/app.socket"), ""},
        {write("relative.lock", "run/app.socket\n"), ""},
        {write("long.lock", "/" + std::string(300, 'a') + "\n"), ""},
        {folder.file("link.lock"), ""}, // a link is nobody's record
        {folder.file("missing.lock"), ""},
        {folder.path, ""}, // a folder
    };
    for (const auto& c : cases) EXPECT_EQ(OwnedLock::recorded(c.path), c.want) << c.path;
}

TEST(OwnedLock, AFileOfSomebodyElsesIsNeverHeldButCanBeReplaced) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    Folder folder;
    const std::string path = folder.file("app.lock");
    std::ofstream(path) << "/run/planted.socket\n";
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    OwnedLock lock(path);
    EXPECT_FALSE(lock.tryTake());
    EXPECT_EQ(OwnedLock::recorded(path), "") << "a planted file's line was trusted";
    ASSERT_TRUE(lock.takeOver());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_TRUE(lock.owned());
}

} // namespace
} // namespace lirabel
