// SPDX-License-Identifier: GPL-3.0-or-later
// Who may steer the settings file elsewhere, and where it can still be written: links in shared
// sticky folders are followed only as the kernel's protected-symlinks rule would follow them, a
// link's missing target is made only in a folder of the user's own, and a writable file in a
// folder closed to the user is written in place, whole or not at all.
#include "OrdinaryUser.h"
#include "TempFolder.h"
#include "platform/ini/IniProfileFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lirabel::platform {
namespace {

using test::asOrdinaryUser;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

const std::string notes = "my own notes\n";
const std::string original = "; kept\n[Config]\nOption1=2\n[Other]\nx=1\n";

uid_t uidOf(const char* name) {
    const passwd* entry = ::getpwnam(name);
    return entry ? entry->pw_uid : 0;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Reads and saves through the settings path as a run does; returns what it told on stderr.
std::string readAndSave(const std::string& path, std::string& option1) {
    testing::internal::CaptureStderr();
    IniProfileFile file([&] { return path; });
    option1 = file.readString("Config", "Option1", "0");
    {
        ProfileBatch save(file);
        file.writeString("Config", "Option1", "4");
        file.writeString("WinPos", "Left", "312");
    }
    return testing::internal::GetCapturedStderr();
}

// Run as root (whom no permission stops, so only the rule can): links of other owners planted in
// shared folders, pointing at a private file of ours or at a place that is not there yet.
TEST(ProfileLinks, AnotherUsersLinkInASharedStickyFolderIsNeitherFollowedNorWritten) {
    ASSERT_EQ(::geteuid(), 0u) << "planting another user's link needs root";
    const uid_t nobody = uidOf("nobody");
    ASSERT_NE(nobody, 0u) << "no account \"nobody\"";
    struct LinkCase {
        const char* name;
        mode_t folderMode; // of the folder that holds the link
        uid_t linkOwner;
        bool dangling; // the link points at notes.txt in a folder not made yet
        bool followed;
    };
    const LinkCase cases[] = {
        {"another user's link in a sticky shared folder", 01777, nobody, false, false},
        {"another user's dangling link in a sticky shared folder", 01777, nobody, true, false},
        {"our own link in a sticky shared folder", 01777, 0, false, true},
        {"another user's link in a shared folder without the sticky bit", 0777, nobody, false, true},
        {"another user's link in a sticky folder only its owner writes", 01755, nobody, false, true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const std::string shared = tmp / "shared";
        ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        ::mkdir((tmp / "home").c_str(), 0700);
        const std::string target = c.dangling ? tmp / "home/missing/notes.txt" : tmp / "home/notes.txt";
        if (!c.dangling) {
            writeBytes(target, notes);
            ::chmod(target.c_str(), 0600);
        }
        const std::string path = shared + "/Lirabel.ini";
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        ASSERT_EQ(::lchown(path.c_str(), c.linkOwner, c.linkOwner), 0);

        std::string option1;
        const std::string told = readAndSave(path, option1);

        EXPECT_TRUE(exists(path)) << "the link itself stays";
        if (c.followed) {
            EXPECT_EQ(readBytes(target), notes + "[Config]\nOption1=4\n[WinPos]\nLeft=312\n");
            EXPECT_EQ(told, "");
        } else {
            EXPECT_EQ(option1, "0") << "the defaults apply";
            if (c.dangling) {
                EXPECT_FALSE(exists(tmp / "home/missing")) << "no folder made for the link";
            } else {
                EXPECT_EQ(readBytes(target), notes);
            }
            EXPECT_NE(told.find(path), std::string::npos) << told;
            EXPECT_NE(told.find("another user"), std::string::npos) << told;
            EXPECT_EQ(told.find('\n'), told.size() - 1) << "said once: " << told;
        }
    }
}

// The same rule for an ordinary user: the folder's owner may plant links in it, anyone else not.
TEST(ProfileLinks, AnOrdinaryUserFollowsOnlyItsOwnOrTheFolderOwnersLinks) {
    ASSERT_EQ(::geteuid(), 0u) << "planting links of other owners needs root";
    const uid_t nobody = uidOf("nobody");
    const uid_t daemon = uidOf("daemon");
    ASSERT_NE(nobody, 0u) << "no account \"nobody\"";
    ASSERT_NE(daemon, 0u) << "no account \"daemon\"";
    struct LinkCase {
        const char* name;
        uid_t linkOwner;
        bool followed;
    };
    for (const LinkCase& c : {LinkCase{"a third user's link", daemon, false},
                              LinkCase{"the shared folder's owner's link", 0, true},
                              LinkCase{"the user's own link", nobody, true}}) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const std::string shared = tmp / "shared";
        ::mkdir(shared.c_str(), 0755);
        ::chmod(shared.c_str(), 01777);
        const std::string home = tmp / "home";
        ::mkdir(home.c_str(), 0700);
        ASSERT_EQ(::chown(home.c_str(), nobody, nobody), 0);
        const std::string target = home + "/notes.txt";
        writeBytes(target, notes);
        ::chmod(target.c_str(), 0600);
        ASSERT_EQ(::chown(target.c_str(), nobody, nobody), 0);
        const std::string path = shared + "/Lirabel.ini";
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        ASSERT_EQ(::lchown(path.c_str(), c.linkOwner, c.linkOwner), 0);
        asOrdinaryUser(tmp.path(), [&] {
            std::string option1;
            const std::string told = readAndSave(path, option1);
            EXPECT_EQ(readBytes(target),
                      c.followed ? notes + "[Config]\nOption1=4\n[WinPos]\nLeft=312\n" : notes);
            EXPECT_EQ(told.empty(), c.followed) << told;
        });
    }
}

// A link of the user's own whose target is not there yet: the target is made only in a folder
// that exists and is the user's; no folder is ever made for a link.
TEST(ProfileLinks, ADanglingLinksTargetIsMadeOnlyInAnExistingFolderOfTheUsersOwn) {
    struct DanglingCase {
        const char* name;
        const char* target; // below the test folder
        bool made;
    };
    for (const DanglingCase& c :
         {DanglingCase{"an existing folder of the user's own", "dots/lirabel.ini", true},
          DanglingCase{"a folder not made yet", "dots/new/deeper/lirabel.ini", false},
          DanglingCase{"another user's folder", "theirs/lirabel.ini", false}}) {
        SCOPED_TRACE(c.name);
        const bool theirs = std::string(c.target).rfind("theirs/", 0) == 0;
        if (theirs && ::geteuid() != 0) continue; // as an ordinary user every folder here is its own
        TempFolder tmp;
        ::mkdir((tmp / "theirs").c_str(), 0755);
        ::chmod((tmp / "theirs").c_str(), 0777); // open to everyone, owned by root
        asOrdinaryUser(tmp.path(), [&] {
            ::mkdir((tmp / "exe").c_str(), 0755);
            ::mkdir((tmp / "dots").c_str(), 0755);
            const std::string path = tmp / "exe/Lirabel.ini";
            const std::string target = tmp / c.target;
            ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
            std::string option1;
            const std::string told = readAndSave(path, option1);
            EXPECT_EQ(exists(target), c.made);
            if (c.made) {
                EXPECT_EQ(readBytes(target), "[Config]\nOption1=4\n[WinPos]\nLeft=312\n");
            }
            EXPECT_FALSE(exists(tmp / "dots/new")) << "no folder made for the link";
            EXPECT_EQ(told.empty(), c.made) << told;
        });
    }
}

// A file size limit makes a write that grows the file fail, for any user.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int);
};

// A writable file in a folder the user may not write (the folder locked, the file not): it is
// rewritten in place, keeping its mode, and nothing new appears in the folder. A disk too full
// for the new text leaves the file as it was.
TEST(ProfileInPlace, AWritableFileInAReadOnlyFolderIsWrittenInPlaceWholeOrNotAtAll) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "disk full" : "room enough");
        TempFolder tmp;
        asOrdinaryUser(tmp.path(), [&] {
            const std::string folder = tmp / "config";
            ::mkdir(folder.c_str(), 0755);
            const std::string path = folder + "/Lirabel.ini";
            writeBytes(path, original);
            ::chmod(path.c_str(), 0640);
            ::chmod(folder.c_str(), 0555);
            {
                IniProfileFile file([&] { return path; });
                const FileSizeLimit limit(full ? original.size() + 4 : RLIM_INFINITY);
                ProfileBatch save(file);
                file.writeString("Config", "Option1", "4");
                file.writeString("WinPos", "Left", "312");
            }
            EXPECT_EQ(readBytes(path),
                      full ? original : "; kept\n[Config]\nOption1=4\n[Other]\nx=1\n[WinPos]\nLeft=312\n");
            struct stat st {};
            ::stat(path.c_str(), &st);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_EQ(TempFolder::names(folder), std::vector<std::string>{"Lirabel.ini"});
            ::chmod(folder.c_str(), 0755);
        });
    }
}

// Killed at any moment of an in-place save, the file holds the old text or the new one, never an
// empty or a half-written file: the text goes in one write over the old, the file is cut after.
TEST(ProfileInPlace, AKillDuringAnInPlaceSaveLeavesTheOldOrTheNewText) {
    TempFolder tmp;
    asOrdinaryUser(tmp.path(), [&] {
        const std::string folder = tmp / "config";
        ::mkdir(folder.c_str(), 0755);
        const std::string path = folder + "/Lirabel.ini";
        const std::string a = "[Config]\nOption1=2\n" + std::string(3000, ';') + "\n";
        const std::string b = "[Config]\nOption1=4\n" + std::string(3000, ';') + "\n";
        writeBytes(path, a);
        ::chmod(folder.c_str(), 0555);
        int rewritten = 0; // rounds that left the other text: the save did reach the file
        for (int round = 0; round < 30; ++round) {
            const pid_t saver = ::fork();
            ASSERT_GE(saver, 0);
            if (saver == 0) {
                IniProfileFile file([&] { return path; });
                for (int i = 0;; ++i) file.writeString("Config", "Option1", i % 2 ? "2" : "4");
            }
            ::usleep(static_cast<useconds_t>(200 + 300 * round));
            ::kill(saver, SIGKILL);
            int status = 0;
            ::waitpid(saver, &status, 0);
            const std::string now = readBytes(path);
            ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes:\n"
                                              << now.substr(0, 40);
            rewritten += now == b ? 1 : 0;
        }
        EXPECT_GT(rewritten, 0) << "no save ever reached the file";
        ::chmod(folder.c_str(), 0755);
    });
}

} // namespace
} // namespace lirabel::platform
