// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/SettingsPath.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <cstdlib>
#include <string>

namespace lirabel::platform {
namespace {

// One row of inputs and the path they must lead to. An empty string stands for a value that is not
// known or not set.
struct PathCase {
    const char* name;
    const char* exeFolder;
    bool exeFolderWritable;
    const char* xdgConfigHome;
    const char* home;
    const char* expected;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsPathFor : public testing::TestWithParam<PathCase> {};

TEST_P(SettingsPathFor, ChoosesTheFolder) {
    const PathCase& c = GetParam();
    std::string asked;
    // The writability check is passed in as a callback, so the made-up folders need not exist. It
    // also records which folder was asked about.
    const std::string path =
        settingsPathFor(c.exeFolder, c.xdgConfigHome, c.home, [&](const std::string& folder) {
            asked = folder;
            return c.exeFolderWritable;
        });
    EXPECT_EQ(path, c.expected);
    // Without an executable folder there is nothing to ask about, so the callback's argument is
    // checked only when the string is not empty.
    if (*c.exeFolder) {
        EXPECT_EQ(asked, c.exeFolder);
    }
}

// Two rows are easily overlooked: a relative "config" is skipped in favour of /home/u/.config, and
// with no other place known the path stays beside the executable even though that folder is not
// writable.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPathFor,
    testing::Values(PathCase{"besideTheExecutable", "/opt/lirabel", true, "/x/config", "/home/u",
                             "/opt/lirabel/Lirabel.ini"},
                    PathCase{"installedUsesXdgConfigHome", "/usr/bin", false, "/x/config", "/home/u",
                             "/x/config/Lirabel/Lirabel.ini"},
                    PathCase{"installedWithoutXdgUsesDotConfig", "/usr/bin", false, "", "/home/u",
                             "/home/u/.config/Lirabel/Lirabel.ini"},
                    PathCase{"relativeXdgIsIgnored", "/usr/bin", false, "config", "/home/u",
                             "/home/u/.config/Lirabel/Lirabel.ini"},
                    PathCase{"nowhereElseStaysBeside", "/usr/bin", false, "", "", "/usr/bin/Lirabel.ini"},
                    PathCase{"unknownExecutableUsesConfig", "", false, "", "/home/u",
                             "/home/u/.config/Lirabel/Lirabel.ini"},
                    PathCase{"nothingKnown", "", false, "", "", ""}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(SettingsPath, IsBesideThisTestProgram) {
    // The test binary is built into this folder, which the build can write.
    char* real = ::realpath(LIRABEL_TEST_BINARY_DIR, nullptr);
    // Must stop the test, because building a std::string from a null pointer is undefined.
    ASSERT_NE(real, nullptr);
    const std::string folder(real);
    // Given a null buffer, realpath allocates the result, which the caller has to free; the string
    // above already holds a copy.
    std::free(real);
    EXPECT_EQ(executableFolder(), folder);
    EXPECT_EQ(settingsPath(), folder + "/Lirabel.ini");
}

} // namespace
} // namespace lirabel::platform
