// SPDX-License-Identifier: GPL-3.0-or-later
// The INI profile file on a real disk: atomic replacement, and paths where nothing may be written.
#include "platform/ini/IniProfileFile.h"
#include "OrdinaryUser.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lirabel::platform {
namespace {

using test::asOrdinaryUser;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

const std::string original = "; kept\n[Config]\nOption1=2\n[Other]\nx=1\n";

TEST(IniProfileFile, NewFileGetsItsFoldersAndOnlyItsOwnName) {
    TempFolder tmp;
    const std::string folder = tmp / "config/Lirabel";
    IniProfileFile file([&] { return folder + "/Lirabel.ini"; });

    EXPECT_EQ(file.readString("WinPos", "Left", "-999"), "-999");
    file.writeString("WinPos", "Left", "312");
    file.writeString("WinPos", "Top", "140");

    EXPECT_EQ(readBytes(folder + "/Lirabel.ini"), "[WinPos]\nLeft=312\nTop=140\n");
    EXPECT_EQ(modeOf(folder + "/Lirabel.ini") & 07777, 0644u);
    EXPECT_EQ(modeOf(folder) & 07777, 0700u);
    EXPECT_EQ(file.readString("winpos", "TOP", "-999"), "140");
    EXPECT_EQ(TempFolder::names(folder), std::vector<std::string>{"Lirabel.ini"});
}

TEST(IniProfileFile, RewriteKeepsTheModeAndEveryOtherLine) {
    TempFolder tmp;
    const std::string path = tmp / "Lirabel.ini";
    writeBytes(path, original);
    ::chmod(path.c_str(), 0600);
    IniProfileFile file([&] { return path; });

    file.writeString("config", "OPTION1", "4");

    EXPECT_EQ(readBytes(path), "; kept\n[Config]\nOption1=4\n[Other]\nx=1\n");
    EXPECT_EQ(modeOf(path) & 07777, 0600u);
    EXPECT_EQ(tmp.names(), std::vector<std::string>{"Lirabel.ini"});
}

TEST(IniProfileFile, AsksForThePathAtEveryReadAndWrite) {
    TempFolder tmp;
    std::string path = tmp / "a.ini";
    IniProfileFile file([&] { return path; });
    file.writeString("Config", "Option1", "1");
    path = tmp / "b.ini";
    EXPECT_EQ(file.readString("Config", "Option1", "0"), "0");
    file.writeString("Config", "Option1", "2");
    EXPECT_EQ(readBytes(tmp / "a.ini"), "[Config]\nOption1=1\n");
    EXPECT_EQ(readBytes(tmp / "b.ini"), "[Config]\nOption1=2\n");
}

// A file size limit makes the new file's write fail part way, for any user, root included.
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

TEST(IniProfileFile, WriteFailingMidwayLeavesTheOldFileAndNoTempFile) {
    TempFolder tmp;
    const std::string path = tmp / "Lirabel.ini";
    writeBytes(path, original);
    IniProfileFile file([&] { return path; });
    {
        FileSizeLimit limit(16);
        file.writeString("Config", "Option1", "4");
        file.writeString("Config", "Check1", "0");
    }
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(tmp.names(), std::vector<std::string>{"Lirabel.ini"});
    EXPECT_EQ(file.readString("Config", "Option1", "0"), "2");
}

// A file the user may not write, in a folder open or closed to it: read as it is, never written,
// no file left behind. A writable file in a read-only folder is written, in place.
TEST(IniProfileFile, ReadOnlyFileIsReadButNeverWrittenAndReadOnlyFolderOnlyInPlace) {
    struct Lock {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        bool written;
    };
    for (const Lock& lock :
         {Lock{"read-only folder", 0555, 0644, true}, Lock{"read-only file", 0755, 0444, false},
          Lock{"read-only folder and file", 0555, 0444, false}}) {
        SCOPED_TRACE(lock.name);
        TempFolder tmp;
        asOrdinaryUser(tmp.path(), [&] {
            const std::string folder = tmp / "exe";
            ::mkdir(folder.c_str(), 0755);
            const std::string path = folder + "/Lirabel.ini";
            writeBytes(path, original);
            ::chmod(path.c_str(), lock.fileMode);
            ::chmod(folder.c_str(), lock.folderMode);
            IniProfileFile file([&] { return path; });

            file.writeString("Config", "Option1", "4");
            file.writeString("Config", "New", "1");

            EXPECT_EQ(readBytes(path),
                      lock.written ? "; kept\n[Config]\nOption1=4\nNew=1\n[Other]\nx=1\n" : original);
            EXPECT_EQ(modeOf(path) & 07777, lock.fileMode);
            EXPECT_EQ(TempFolder::names(folder), std::vector<std::string>{"Lirabel.ini"});
            EXPECT_EQ(file.readString("Config", "Option1", "0"), lock.written ? "4" : "2");
            ::chmod(folder.c_str(), 0755);
        });
    }
}

// chmod a-w is the user's lock on the choices; root passes every permission check, so the lock
// must hold by the file's own mode. Runs as whoever runs the tests, root included.
TEST(IniProfileFile, FileWithEveryWriteBitClearedIsNeverRewrittenByAnyUser) {
    for (const mode_t mode : {mode_t{0444}, mode_t{0440}, mode_t{0400}}) {
        SCOPED_TRACE(mode);
        TempFolder tmp;
        const std::string path = tmp / "Lirabel.ini";
        writeBytes(path, original);
        ::chmod(path.c_str(), mode);
        IniProfileFile file([&] { return path; });

        file.writeString("Config", "Option1", "4");
        file.writeString("WinPos", "Left", "312");

        EXPECT_EQ(readBytes(path), original);
        EXPECT_EQ(modeOf(path) & 07777, mode);
        EXPECT_EQ(tmp.names(), std::vector<std::string>{"Lirabel.ini"});
    }
}

// Something at the settings path that is not a file we can read: reads give the default, writes
// leave it exactly as it was.
struct UnusableCase {
    const char* name;
    bool needsOrdinaryUser;                             // a permission case: root reads and writes regardless
    std::function<std::string(const TempFolder&)> make; // returns the settings path
    std::function<void(const std::string&)> check;      // the thing is still as it was
};

void PrintTo(const UnusableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusablePath : public testing::TestWithParam<UnusableCase> {};

TEST_P(UnusablePath, ReadsTheDefaultAndWritesNothing) {
    const UnusableCase& c = GetParam();
    TempFolder tmp;
    const auto body = [&] {
        const std::string path = c.make(tmp);
        const auto before = tmp.names();
        IniProfileFile file([&] { return path; });

        EXPECT_EQ(file.readString("Config", "Option1", "fallback"), "fallback");
        file.writeString("Config", "Option1", "4");

        EXPECT_EQ(tmp.names(), before);
        c.check(path);
    };
    if (!c.needsOrdinaryUser) return body();
    asOrdinaryUser(tmp.path(), body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusablePath,
    testing::Values(UnusableCase{"folderAtThePath", false,
                                 [](const TempFolder& t) {
                                     ::mkdir((t / "Lirabel.ini").c_str(), 0755);
                                     writeBytes(t / "Lirabel.ini/inside", original);
                                     return t / "Lirabel.ini";
                                 },
                                 [](const std::string& p) {
                                     EXPECT_TRUE(S_ISDIR(modeOf(p)));
                                     EXPECT_EQ(readBytes(p + "/inside"), original);
                                 }},
                    UnusableCase{"pipeAtThePath", false,
                                 [](const TempFolder& t) {
                                     ::mkfifo((t / "Lirabel.ini").c_str(), 0644);
                                     return t / "Lirabel.ini";
                                 },
                                 [](const std::string& p) { EXPECT_TRUE(S_ISFIFO(modeOf(p))); }},
                    UnusableCase{"fileWhereTheFolderShouldBe", false,
                                 [](const TempFolder& t) {
                                     writeBytes(t / "exe", original);
                                     return t / "exe/Lirabel.ini";
                                 },
                                 [](const std::string& p) {
                                     EXPECT_EQ(readBytes(p.substr(0, p.rfind('/'))), original);
                                 }},
                    UnusableCase{"unreadableFile", true,
                                 [](const TempFolder& t) {
                                     writeBytes(t / "Lirabel.ini", original);
                                     ::chmod((t / "Lirabel.ini").c_str(), 0);
                                     return t / "Lirabel.ini";
                                 },
                                 [](const std::string& p) {
                                     EXPECT_EQ(modeOf(p) & 07777, 0u);
                                     ::chmod(p.c_str(), 0644);
                                     EXPECT_EQ(readBytes(p), original);
                                 }}),
    [](const testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

// A settings file kept elsewhere (a dotfiles folder) and linked in: the link stays a link and
// its target is replaced atomically in the target's own folder.
TEST(IniProfileFile, SymbolicLinkStaysALinkAndItsTargetGetsTheNewText) {
    struct LinkCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it points to
        bool targetExists;
    };
    const LinkCase cases[] = {
        {"absolute link", {{"exe/Lirabel.ini", "@/dots/lirabel.ini"}}, true},
        {"relative link", {{"exe/Lirabel.ini", "../dots/lirabel.ini"}}, true},
        {"link to a link", {{"exe/Lirabel.ini", "../dots/hop.ini"}, {"dots/hop.ini", "lirabel.ini"}}, true},
        {"link to a file not made yet", {{"exe/Lirabel.ini", "../dots/lirabel.ini"}}, false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        ::mkdir((tmp / "exe").c_str(), 0755);
        ::mkdir((tmp / "dots").c_str(), 0755);
        const std::string target = tmp / "dots/lirabel.ini";
        if (c.targetExists) {
            writeBytes(target, original);
            ::chmod(target.c_str(), 0600);
        }
        for (const auto& [link, to] : c.links) {
            const std::string dest = to.front() == '@' ? tmp.path() + to.substr(1) : to;
            ASSERT_EQ(::symlink(dest.c_str(), (tmp / link).c_str()), 0);
        }
        const std::string path = tmp / "exe/Lirabel.ini";
        IniProfileFile file([&] { return path; });

        EXPECT_EQ(file.readString("Config", "Option1", "0"), c.targetExists ? "2" : "0");
        file.writeString("Config", "Option1", "4");

        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(S_ISLNK(modeOf(tmp / link))) << link;
            char buffer[4096] = {};
            ASSERT_GT(::readlink((tmp / link).c_str(), buffer, sizeof buffer - 1), 0);
            EXPECT_EQ(std::string(buffer), to.front() == '@' ? tmp.path() + to.substr(1) : to);
        }
        EXPECT_EQ(readBytes(target),
                  c.targetExists ? "; kept\n[Config]\nOption1=4\n[Other]\nx=1\n" : "[Config]\nOption1=4\n");
        EXPECT_EQ(modeOf(target) & 07777, c.targetExists ? 0600u : 0644u);
        EXPECT_EQ(file.readString("Config", "Option1", "0"), "4");
        EXPECT_EQ(TempFolder::names(tmp / "exe"), std::vector<std::string>{"Lirabel.ini"});
        const auto dots = TempFolder::names(tmp / "dots");
        EXPECT_EQ(dots.size(), c.links.size()) << "a temporary file was left beside the target";
    }
}

// A settings file linked in from a folder the user may not write: its target cannot be replaced,
// so it is written through the link in place, keeping its mode; a locked target stays as it is.
TEST(IniProfileFile, LinkedFileInAFolderClosedToTheUserIsWrittenInPlace) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0444}}) {
        SCOPED_TRACE(mode);
        TempFolder tmp;
        asOrdinaryUser(tmp.path(), [&] {
            ::mkdir((tmp / "exe").c_str(), 0755);
            ::mkdir((tmp / "dots").c_str(), 0755);
            const std::string target = tmp / "dots/lirabel.ini";
            writeBytes(target, original);
            ::chmod(target.c_str(), mode);
            ::chmod((tmp / "dots").c_str(), 0555);
            const std::string path = tmp / "exe/Lirabel.ini";
            ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
            IniProfileFile file([&] { return path; });
            {
                ProfileBatch save(file);
                file.writeString("Config", "Option1", "4");
                file.writeString("WinPos", "Left", "312");
            }
            const bool writable = (mode & 0200) != 0;
            EXPECT_EQ(readBytes(target),
                      writable ? "; kept\n[Config]\nOption1=4\n[Other]\nx=1\n[WinPos]\nLeft=312\n"
                               : original);
            EXPECT_EQ(modeOf(target) & 07777, mode);
            EXPECT_TRUE(S_ISLNK(modeOf(path)));
            EXPECT_EQ(TempFolder::names(tmp / "dots"), std::vector<std::string>{"lirabel.ini"});
            EXPECT_EQ(TempFolder::names(tmp / "exe"), std::vector<std::string>{"Lirabel.ini"});
            ::chmod((tmp / "dots").c_str(), 0755);
        });
    }
}

// In a batch the file is read once, and the writes reach the disk together at its end; a read
// after a write in the batch sees it, as it would outside one.
TEST(IniProfileFile, BatchReadsTheFileOnceAndStoresItsWritesAtTheEnd) {
    TempFolder tmp;
    const std::string path = tmp / "Lirabel.ini";
    writeBytes(path, original);
    IniProfileFile file([&] { return path; });
    {
        ProfileBatch load(file);
        EXPECT_EQ(file.readString("Config", "Option1", "0"), "2");
        writeBytes(path, "[Config]\nOption1=9\n"); // changed behind the batch's back
        EXPECT_EQ(file.readString("CONFIG", "option1", "0"), "2");
        EXPECT_EQ(file.readString("Other", "x", "0"), "1");
    }
    EXPECT_EQ(file.readString("Config", "Option1", "0"), "9");

    writeBytes(path, original);
    {
        ProfileBatch save(file);
        file.writeString("Config", "Option1", "4");
        file.writeString("WinPos", "Left", "312");
        {
            ProfileBatch inner(file);
            file.writeString("Other", "x", "5");
        }
        EXPECT_EQ(readBytes(path), original);
    }
    EXPECT_EQ(readBytes(path), "; kept\n[Config]\nOption1=4\n[Other]\nx=5\n[WinPos]\nLeft=312\n");
    EXPECT_EQ(tmp.names(), std::vector<std::string>{"Lirabel.ini"});

    {
        ProfileBatch mixed(file);
        file.writeString("Config", "Option1", "6");
        EXPECT_EQ(file.readString("Config", "Option1", "0"), "6");
        EXPECT_EQ(readBytes(path), "; kept\n[Config]\nOption1=6\n[Other]\nx=5\n[WinPos]\nLeft=312\n");
    }
}

// The first write of a batch to a new place carries the old file along, as a single write does,
// and a batch that stores nothing new leaves the file's bytes and its inode alone.
TEST(IniProfileFile, BatchToANewPlaceCarriesTheOldFileAndAnUnchangedSaveWritesNothing) {
    TempFolder tmp;
    const std::string old = tmp / "old.ini";
    const std::string fresh = tmp / "config/Lirabel/Lirabel.ini";
    writeBytes(old, original);
    const auto paths = [&] {
        struct stat st {};
        return ProfilePaths{::stat(fresh.c_str(), &st) == 0 ? fresh : old, fresh};
    };
    IniProfileFile file{std::function<ProfilePaths()>(paths)};
    const auto save = [&](const char* option1) {
        ProfileBatch batch(file);
        file.writeString("Config", "Option1", option1);
        file.writeString("Config", "Check1", "0");
    };
    save("2");
    EXPECT_EQ(readBytes(old), original);
    EXPECT_EQ(readBytes(fresh), "; kept\n[Config]\nOption1=2\nCheck1=0\n[Other]\nx=1\n");

    struct stat before {};
    ASSERT_EQ(::stat(fresh.c_str(), &before), 0);
    save("2");
    struct stat after {};
    ASSERT_EQ(::stat(fresh.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// An old file read from one place while the new one is written to another: the first write
// starts from the old text, so no line is lost, and the old file stays as it was.
TEST(IniProfileFile, FirstWriteToANewPlaceCarriesTheOldFileAlong) {
    TempFolder tmp;
    const std::string old = tmp / "old.ini";
    const std::string fresh = tmp / "config/Lirabel/Lirabel.ini";
    writeBytes(old, original);
    ::chmod(old.c_str(), 0444);
    const auto paths = [&] {
        struct stat st {};
        return ProfilePaths{::stat(fresh.c_str(), &st) == 0 ? fresh : old, fresh};
    };
    IniProfileFile file{std::function<ProfilePaths()>(paths)};

    EXPECT_EQ(file.readString("Config", "Option1", "0"), "2");
    file.writeString("Config", "Option1", "4");
    file.writeString("Config", "Check1", "0");

    EXPECT_EQ(readBytes(old), original);
    EXPECT_EQ(readBytes(fresh), "; kept\n[Config]\nOption1=4\nCheck1=0\n[Other]\nx=1\n");
    EXPECT_EQ(modeOf(fresh) & 07777, 0644u);
    EXPECT_EQ(file.readString("Config", "Option1", "0"), "4");
}

} // namespace
} // namespace lirabel::platform
