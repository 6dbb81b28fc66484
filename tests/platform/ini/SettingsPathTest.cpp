// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/SettingsPath.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace lirabel::platform {
namespace {

using test::TempFolder;
using test::writeBytes;

// Checks which settings file is read and which is written, from the bare decision up to the
// running program. The table rows go through settingsPathsFor with callbacks that answer from the
// row and record each question, so those cases don't depend on the disk. The InstalledCopy test
// then builds real folders to try marker detection together with settingsPathsAt, and the last
// test asks about this test executable itself.
struct PathCase {
    const char* name;
    const char* exeFolder;
    bool installed;
    bool exeFolderWritable;
    bool userFileExists; // the per-user file (whichever of the two below applies)
    // Empty means not known. A relative value such as "config" is ignored in favour of .config
    // under home, as the XDG base directory rules require absolute paths.
    const char* xdgConfigHome;
    const char* home;
    const char* read;
    // Empty when there is nowhere to write; read can still name a file then.
    const char* write;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsPathsFor : public testing::TestWithParam<PathCase> {};

TEST_P(SettingsPathsFor, ChoosesWhereToReadAndWhereToWrite) {
    const PathCase& c = GetParam();
    // The callbacks append to these lists by reference, so the lists must outlive the
    // settingsPathsFor call.
    std::vector<std::string> askedWritable;
    std::vector<std::string> askedExists;
    SettingsPlace place;
    place.exeFolder = c.exeFolder;
    place.installed = c.installed;
    place.xdgConfigHome = c.xdgConfigHome;
    place.home = c.home;
    place.writable = [&](const std::string& folder) {
        askedWritable.push_back(folder);
        return c.exeFolderWritable;
    };
    place.exists = [&](const std::string& file) {
        askedExists.push_back(file);
        return c.userFileExists;
    };
    const ProfilePaths paths = settingsPathsFor(place);
    EXPECT_EQ(paths.read, c.read);
    EXPECT_EQ(paths.write, c.write);
    // Holds as well when nothing was asked; it limits which folder may be probed, not how often.
    for (const std::string& folder : askedWritable) EXPECT_EQ(folder, c.exeFolder);
    // Only the per-user file's existence is ever asked, and only when it is a candidate.
    for (const std::string& file : askedExists) EXPECT_EQ(file, c.write);
}

// A portable copy in a writable folder stays beside itself even when a per-user file exists. In a
// read-only folder it writes to /x/config/Lirabel/Lirabel.ini, but reads the file beside it until
// the per-user one exists. An installed copy doesn't write beside itself even if it could, so with
// no config folder its write path is empty, where a portable copy falls back to its own folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPathsFor,
    testing::Values(
        PathCase{"portableBesideItself", "/opt/lirabel", false, true, true, "/x/config", "/home/u",
                 "/opt/lirabel/Lirabel.ini", "/opt/lirabel/Lirabel.ini"},
        PathCase{"portableReadOnlyFolderReadsWhatItLeft", "/media/stick", false, false, false, "/x/config",
                 "/home/u", "/media/stick/Lirabel.ini", "/x/config/Lirabel/Lirabel.ini"},
        PathCase{"portableReadOnlyFolderOnceTheUserFileExists", "/media/stick", false, false, true,
                 "/x/config", "/home/u", "/x/config/Lirabel/Lirabel.ini", "/x/config/Lirabel/Lirabel.ini"},
        PathCase{"installedInAWritablePrefixReadsTheOldFile", "/home/u/.local/bin", true, true, false, "",
                 "/home/u", "/home/u/.local/bin/Lirabel.ini", "/home/u/.config/Lirabel/Lirabel.ini"},
        PathCase{"installedWithTheUserFile", "/usr/bin", true, false, true, "/x/config", "/root",
                 "/x/config/Lirabel/Lirabel.ini", "/x/config/Lirabel/Lirabel.ini"},
        PathCase{"relativeXdgIsIgnored", "/usr/bin", true, false, true, "config", "/home/u",
                 "/home/u/.config/Lirabel/Lirabel.ini", "/home/u/.config/Lirabel/Lirabel.ini"},
        PathCase{"installedWithNowhereElseWritesNothing", "/usr/bin", true, true, false, "", "",
                 "/usr/bin/Lirabel.ini", ""},
        PathCase{"portableWithNowhereElseStaysBeside", "/media/stick", false, false, false, "", "",
                 "/media/stick/Lirabel.ini", "/media/stick/Lirabel.ini"},
        PathCase{"unknownExecutableUsesConfig", "", false, false, false, "", "/home/u",
                 "/home/u/.config/Lirabel/Lirabel.ini", "/home/u/.config/Lirabel/Lirabel.ini"},
        PathCase{"nothingKnown", "", false, false, false, "", "", "", ""}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// The install step's marker, in the layout this build installs: bin/ and share/ side by side.
TEST(InstalledCopy, IsKnownByTheMarkerInTheDataFolder) {
    struct Layout {
        const char* name;
        bool markerFile;
        bool markerFolder;
        bool installed;
    };
    for (const Layout& l : {Layout{"marker", true, false, true}, Layout{"no marker", false, false, false},
                            Layout{"a folder in its place", false, true, false}}) {
        SCOPED_TRACE(l.name);
        // Made anew for each row, so that a marker from one row cannot affect the next.
        TempFolder tmp;
        // The macros must be string literals, as they are joined to their neighbours at compile
        // time.
        const std::string bin = tmp.path() + "/" LIRABEL_TEST_BINDIR;
        const std::string data = tmp.path() + "/" LIRABEL_TEST_DATADIR "/lirabel";
        std::filesystem::create_directories(bin);
        // The data folder exists in every row, which leaves the marker as the only difference.
        std::filesystem::create_directories(data);
        // An empty file is enough: its presence counts, not its content.
        if (l.markerFile) writeBytes(data + "/installed", "");
        if (l.markerFolder) ::mkdir((data + "/installed").c_str(), 0755);
        EXPECT_EQ(isInstalledCopy(bin), l.installed);
        const ProfilePaths paths = settingsPathsAt(bin, tmp / "config", "/nonexistent");
        // The portable rows rely on bin being writable, which a folder just created here is.
        EXPECT_EQ(paths.write, l.installed ? tmp / "config/Lirabel/Lirabel.ini" : bin + "/Lirabel.ini");
    }
    EXPECT_FALSE(isInstalledCopy(""));
}

TEST(SettingsPaths, AreBesideThisTestProgramInTheBuildTree) {
    // Symbolic links are resolved because executableFolder is expected to return the real path.
    // With nullptr, realpath allocates the result, which is freed once copied.
    char* real = ::realpath(LIRABEL_TEST_BINARY_DIR, nullptr);
    ASSERT_NE(real, nullptr);
    const std::string folder(real);
    std::free(real);
    EXPECT_EQ(executableFolder(), folder);
    // In a read-only folder the write path would move elsewhere, so only the folder check above
    // can run there.
    if (::access(folder.c_str(), W_OK) != 0) GTEST_SKIP() << "the build folder cannot be written";
    const ProfilePaths paths = settingsPaths();
    EXPECT_EQ(paths.read, folder + "/Lirabel.ini");
    EXPECT_EQ(paths.write, folder + "/Lirabel.ini");
}

} // namespace
} // namespace lirabel::platform
