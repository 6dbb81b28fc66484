// SPDX-License-Identifier: GPL-3.0-or-later
// Whole program runs, start-up to close, on the fakes of FakePlatform but with the real settings
// file on disk.
#include "FakePlatform.h"
#include "OrdinaryUser.h"
#include "TempFolder.h"
#include "drill/StaffRanges.h"
#include "options/StartupShutdown.h"
#include "platform/ini/IniProfileFile.h"
#include "platform/ini/IniText.h"
#include "platform/ini/SettingsPath.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lirabel::test {
namespace {

// One program run whose settings live in the file at `path`.
struct FileRun {
    // For tests that name the settings file directly. The path is copied into the callback, so the
    // caller's string may go away while the run lives on.
    explicit FileRun(const std::string& path, int midiDevices = 1)
        : midi(&events, midiDevices), file([path] { return path; }),
          app(Services{events, midi, file, placement, random}) {
        // attach needs a finished app, so it stands in the body, after all members are built.
        events.attach(app);
    }
    // The settings where the program finds them: exeFolder as its folder, configHome as
    // $XDG_CONFIG_HOME.
    FileRun(const std::string& exeFolder, const std::string& configHome)
        : midi(&events, 1), file(std::function<platform::ProfilePaths()>([exeFolder, configHome] {
              // Both folders are captured by value: callers pass temporaries such as tmp /
              // "config", which are gone once the constructor returns, while the file object still
              // holds this callback.
              return platform::settingsPathsAt(exeFolder, configHome, "/nonexistent");
          })),
          app(Services{events, midi, file, placement, random}) {
        events.attach(app);
    }
    void load() { formLoad(app); }
    void unload() { formUnload(app); }

    // Check1..Check5 as "1"/"0", e.g. "10011".
    std::string ticks() const {
        std::string s;
        // Check numbers start at 1 and string positions at 0, so Check n is the character at n -
        // 1. "10011" means Check1, Check4 and Check5 are ticked.
        for (int n = 1; n <= 5; ++n) s += app.form.ticked(n) ? '1' : '0';
        return s;
    }

    // Members are built in the order they are declared here, not in the order of the initialiser
    // lists: midi takes the address of events, so events comes first.
    FakeEvents events;
    RecordingMidi midi;
    platform::IniProfileFile file;
    FakePlacement placement;
    ScriptedRandom random;
    // Must stay the last member. Its initialiser uses the five members above, and being destroyed
    // first it never outlives them.
    Lirabel app;
};

// Splits text into lines without their endings, so files with LF and with CRLF compare alike:
// "a\r\nb\n" gives "a" and "b". The newline at the end adds no empty line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Every line of `kept`, in this order, is a whole line of `text`.
::testing::AssertionResult keepsLines(const std::string& text, const std::vector<std::string>& kept) {
    // One forward pass: each search starts just after the previous match, which is what enforces
    // the order. An empty `kept` passes for any text.
    const auto lines = linesOf(text);
    auto at = lines.begin();
    for (const std::string& want : kept) {
        // Compares whole lines, so "Option1=2" is not found in "Option1=20".
        at = std::find(at, lines.end(), want);
        if (at == lines.end())
            return ::testing::AssertionFailure() << "lost line \"" << want << "\" in:\n" << text;
        // Steps past the match, so a line listed twice in `kept` must also stand twice in the
        // text.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// The file a run of the program writes must hold exactly the state it closed with.
void expectFileHolds(const std::string& text, const FileRun& run) {
    namespace ini = platform::ini;
    // lookup gives an empty optional for a missing key, which equals no string, so a key that was
    // not written fails here too. The window position is not compared; tests that care about it
    // check it themselves.
    const auto& f = run.app.form;
    EXPECT_EQ(ini::lookup(text, "Config", "Option1"), std::to_string(f.option1Selected()));
    EXPECT_EQ(ini::lookup(text, "Config", "Option2"), std::to_string(f.option2Selected()));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(ini::lookup(text, "Config", "Check" + std::to_string(n)), f.ticked(n) ? "1" : "0") << n;
}

// The size comes from labelButtonCount. If that count grows and this list does not, the code still
// compiles and the extra elements silently become the enumerator with value 0, so extend both
// together.
constexpr std::array<LabelButton, labelButtonCount> allButtons{
    LabelButton::back,     LabelButton::next,         LabelButton::reset,
    LabelButton::showNote, LabelButton::showSyllable, LabelButton::playSound};

TEST(SettingsFile, FirstRunStartsOnTheDefaultsAndWritesTheNewFileInOrder) {
    // No settings file is put in the folder before the run starts, so everything checked after
    // load() is a built-in default.
    TempFolder tmp;
    const std::string path = tmp / "Lirabel.ini";
    FileRun run(path);
    run.load();

    EXPECT_EQ(run.app.form.option1Selected(), 0);
    EXPECT_EQ(run.app.form.option2Selected(), 1);
    EXPECT_EQ(run.ticks(), "10011");
    // Check5 starts ticked, and start-up then seeds the random source once. DamagedFile expects no
    // seeding in the cases that start with Check5 clear.
    EXPECT_EQ(run.random.seeds, 1);
    // Of the six buttons only `next` may be available before the first note; the comparison yields
    // true for that one and false for the other five.
    for (LabelButton b : allButtons)
        EXPECT_EQ(isButtonAvailable(run.app.form, b), b == LabelButton::next) << static_cast<int>(b);
    // Without a stored position the window is shown but not moved.
    EXPECT_EQ(run.placement.shows, 1);
    EXPECT_TRUE(run.placement.movedTo.empty());

    // Stands for the user having moved the window. It has to be set before unload(), which takes
    // the position to store from here.
    run.placement.normal = {312, 140};
    run.unload();
    // Comparing every byte fixes the order of sections and keys and the LF endings of a new file,
    // not just the values.
    EXPECT_EQ(readBytes(path),
              "[WinPos]\nLeft=312\nTop=140\n[Config]\nOption1=0\nOption2=1\nCheck1=1\nCheck2=0\n"
              "Check3=0\nCheck4=1\nCheck5=1\n");
    // Also catches a temporary file left behind by the write.
    EXPECT_EQ(tmp.names(), std::vector<std::string>{"Lirabel.ini"});
}

struct Choice {
    // Becomes part of the GoogleTest name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    int staff;
    int range;
    // Exactly five characters, '1' or '0', for Check1 to Check5; the test indexes them without
    // checking the length.
    const char* ticks;
    platform::Point position;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const Choice& c, std::ostream* os) {
    *os << c.name;
}

class RoundTrip : public testing::TestWithParam<Choice> {};

TEST_P(RoundTrip, ChoicesComeBackAfterCloseAndStart) {
    const Choice& c = GetParam();
    TempFolder tmp;
    const std::string path = tmp / "Lirabel.ini";
    {
        // The inner block ends the first run before the second begins, so the choices can reach
        // the second only through the file.
        FileRun first(path);
        first.load();
        auto& f = first.app.form;
        // The staff goes first because selecting one can change the range; a range chosen earlier
        // might not survive it.
        f.selectOption1(c.staff);
        f.selectOption2(c.range);
        for (int n = 1; n <= 5; ++n) f.setCheck(n, c.ticks[n - 1] == '1' ? 1 : 0);
        // Stops here if the form did not take the choices. Otherwise the second run would be
        // compared with a state that was never saved.
        ASSERT_EQ(f.option2Selected(), c.range);
        ASSERT_EQ(first.ticks(), c.ticks);
        first.placement.normal = c.position;
        first.unload();
    }
    FileRun second(path);
    second.load();
    EXPECT_EQ(second.app.form.option1Selected(), c.staff);
    EXPECT_EQ(second.app.form.option2Selected(), c.range);
    EXPECT_EQ(second.ticks(), c.ticks);
    // A list with one element: the window is moved once, and to the stored place.
    EXPECT_EQ(second.placement.movedTo, std::vector<platform::Point>{c.position});
    // Closing a run in which nothing was touched must leave the restored choices in the file.
    second.unload();
    expectFileHolds(readBytes(path), second);
}

// The positions probe the edges of what counts as stored: {0, 0} is a real position and not
// "none", and -998 is still accepted as a left edge, while another test has -1200 refused.
INSTANTIATE_TEST_SUITE_P(Choices, RoundTrip,
                         testing::Values(Choice{"trebleOneLineNothingTicked", 0, 0, "00000", {0, 0}},
                                         Choice{"bassThreeLines", 1, 2, "10101", {-50, 2000}},
                                         Choice{"trumpetSyllableAndFingering", 2, 1, "01110", {640, 480}},
                                         Choice{"bugleAllTicked", 3, 1, "11111", {-998, 5}},
                                         Choice{"fluteUpperRange", 4, 3, "10011", {10, 20}}),
                         [](const testing::TestParamInfo<Choice>& info) {
                             return std::string(info.param.name);
                         });

TEST(SettingsFile, TrumpetWithSyllableAndFingeringFixedRestoresTheCaption) {
    TempFolder tmp;
    const std::string path = tmp / "Lirabel.ini";
    // Check4 and Check5 are left out on purpose. They fall back to ticked, which is why the run
    // ends on "11111" although the file names three checks.
    writeBytes(path, "[Config]\nOption1=2\nOption2=1\nCheck1=1\nCheck2=1\nCheck3=1\n");
    FileRun run(path);
    run.load();
    EXPECT_EQ(run.app.form.label8[1].text, "階名＆Tp指");
    EXPECT_FALSE(isButtonAvailable(run.app.form, LabelButton::showSyllable));
    EXPECT_EQ(run.ticks(), "11111");
}

// Every stored pair of staff and range ends on the range a click on that staff would choose with
// that range selected: the range itself where the staff offers it, the staff's own choice where not.
TEST(SettingsFile, StoredStaffAndRangeEndWhereAClickOnTheStaffWould) {
    TempFolder tmp;
    const std::string path = tmp / "Lirabel.ini";
    for (int staff = 0; staff < 5; ++staff) {
        // Five staffs times four ranges, so all 20 pairs are tried, each through two runs: one
        // restored from the pair, one reaching it by a click.
        for (int range = 0; range < 4; ++range) {
            SCOPED_TRACE("Option1=" + std::to_string(staff) + " Option2=" + std::to_string(range));
            writeBytes(path, "[Config]\nOption1=" + std::to_string(staff) +
                                 "\nOption2=" + std::to_string(range) + "\n");
            FileRun restored(path);
            restored.load();

            // The same range selected on a staff that offers it, then the click on the staff.
            const int offering = range == 3 ? 4 : 0;
            // The restored run has already loaded its values into the form, so the same path can
            // serve the second run.
            writeBytes(path, "[Config]\nOption1=" + std::to_string(offering) +
                                 "\nOption2=" + std::to_string(range) + "\n");
            FileRun clicked(path);
            clicked.load();
            // The comparison means something only if the click starts from the wanted range, so a
            // wrong choice of `offering` must stop the test.
            ASSERT_EQ(clicked.app.form.option2Selected(), range);
            // For example staff 2 with range 2: this run starts on staff 0 with range 2, the click
            // on staff 2 takes it to range 1, and the restored run must show 1 as well.
            clicked.app.form.selectOption1(staff);

            EXPECT_EQ(restored.app.form.option1Selected(), staff);
            EXPECT_EQ(restored.app.form.option2Selected(), clicked.app.form.option2Selected());
            // The two runs could agree on a range the staff does not have; this rules that out.
            EXPECT_TRUE(staffOffersRange(staff, restored.app.form.option2Selected()));
        }
    }
    // The pair that showed the fault: the trumpet with three ledger lines ends on two, not one.
    writeBytes(path, "[Config]\nOption1=2\nOption2=2\n");
    // The loop only compares two routes with each other. This pins one result to a fixed number,
    // so both routes going astray together would be noticed.
    FileRun trumpet(path);
    trumpet.load();
    EXPECT_EQ(trumpet.app.form.option2Selected(), 1);
}

TEST(SettingsFile, ForeignLinesSurviveAndNamesMatchInAnyCase) {
    TempFolder tmp;
    const std::string path = tmp / "Lirabel.ini";
    writeBytes(
        path, "; Lirabel, edited by hand\r\n[winpos]\r\nleft=-1200\r\ntop=300\r\n\r\n[Tools]\r\nEditor=vi\r\n"
              "[CONFIG]\r\noption1=1\r\nOPTION2=2\r\ncheck1=0\r\n");
    FileRun run(path);
    run.load();

    EXPECT_EQ(run.placement.shows, 1);
    // The top edge of 300 is not used by itself: a refused left edge leaves the whole position
    // unused.
    EXPECT_TRUE(run.placement.movedTo.empty()) << "a left edge of -1200 is no stored position";
    EXPECT_EQ(run.app.form.option1Selected(), 1);
    EXPECT_EQ(run.app.form.option2Selected(), 2);
    // Check1=0 comes from the file; the other four are missing and take their defaults 0, 0, 1 and
    // 1.
    EXPECT_EQ(run.ticks(), "00011");

    run.placement.normal = {40, 50};
    run.unload();
    // Keys already present get their new value in place and keep their spelling (left, OPTION2).
    // Missing ones are added at the end of the existing [CONFIG] section, in the file's CRLF
    // style, and no second [Config] appears.
    EXPECT_EQ(readBytes(path), "; Lirabel, edited by hand\r\n[winpos]\r\nleft=40\r\ntop=50\r\n\r\n[Tools]\r\n"
                               "Editor=vi\r\n[CONFIG]\r\noption1=1\r\nOPTION2=2\r\ncheck1=0\r\nCheck2=0\r\n"
                               "Check3=0\r\nCheck4=1\r\nCheck5=1\r\n");
}

TEST(SettingsFile, SoundTickedWithoutMidiOutputStaysTickedAndIsWrittenBack) {
    TempFolder tmp;
    const std::string path = tmp / "Lirabel.ini";
    writeBytes(path, "[Config]\nCheck4=1\n");
    // The 0 is the number of MIDI devices the fake reports.
    FileRun run(path, 0);
    run.load();
    // Ticked and enabled are separate: the box cannot be used without a device, yet the user's
    // choice is kept for a later run that has one.
    EXPECT_TRUE(run.app.form.ticked(4));
    EXPECT_FALSE(run.app.form.check[4].enabled);
    run.unload();
    EXPECT_EQ(platform::ini::lookup(readBytes(path), "Config", "Check4"), "1");
}

// Damaged settings files, kept in data/ as they were found. Each run starts normally on the
// defaults for what is damaged, and closing it loses none of the other lines.
enum class Setup { copyFile, folderAtPath, unreadableFile, readOnlyFolder };

struct Damage {
    const char* name;
    Setup setup;
    const char* dataFile; // the file put at the settings path, or nullptr for intactFile
    int staff;
    int range;
    // The last character also decides whether the test expects the random source to be seeded.
    const char* ticks;
    // Empty means the window must not be moved at all.
    std::optional<platform::Point> moved;
    std::vector<std::string> kept; // lines still there after close, in order
    bool wholeFileKept = false;    // the old bytes still begin the file (only additions after them)
};

void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

// A file with nothing wrong in it, for the cases where the damage is around the file.
const std::string intactFile = "[WinPos]\nLeft=30\nTop=40\n[Config]\nOption1=4\nOption2=3\nCheck1=0\n"
                               "Check2=1\nCheck3=0\nCheck4=0\nCheck5=0\n[Extra]\nName=kept\n";

class DamagedFile : public testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, StartsOnTheDefaultsForWhatIsDamagedAndKeepsTheRest) {
    const Damage& c = GetParam();
    TempFolder tmp;
    // The bytes put at the settings path, kept so that they can be compared after close. For
    // folderAtPath they are read but never written.
    const std::string before =
        c.dataFile ? readBytes(std::string(LIRABEL_SETTINGS_DATA) + "/" + c.dataFile) : intactFile;
    // Held in a lambda because the permission cases hand it to asOrdinaryUser while the others
    // call it directly.
    const auto body = [&] {
        // A subfolder, so that taking away write permission does not touch the temporary folder
        // itself.
        const std::string folder = tmp / "exe";
        ::mkdir(folder.c_str(), 0755);
        const std::string path = folder + "/Lirabel.ini";
        if (c.setup == Setup::folderAtPath) {
            ::mkdir(path.c_str(), 0755);
        } else {
            writeBytes(path, before);
        }
        // Permissions change only after the file is written; a read-only folder set up earlier
        // would have kept the test from creating it.
        if (c.setup == Setup::unreadableFile) ::chmod(path.c_str(), 0);
        if (c.setup == Setup::readOnlyFolder) ::chmod(folder.c_str(), 0555);

        FileRun run(path);
        run.load();
        // The two permission cases differ here. An unreadable file gives the defaults 0 and 1
        // although its bytes say 4 and 3, while a read-only folder does not hinder reading, so 4
        // and 3 are restored.
        EXPECT_EQ(run.app.form.option1Selected(), c.staff);
        EXPECT_EQ(run.app.form.option2Selected(), c.range);
        EXPECT_EQ(run.ticks(), c.ticks);
        EXPECT_EQ(run.random.seeds, c.ticks[4] == '1' ? 1 : 0);
        EXPECT_EQ(run.placement.shows, 1);
        if (c.moved) {
            EXPECT_EQ(run.placement.movedTo, std::vector<platform::Point>{*c.moved});
        } else {
            EXPECT_TRUE(run.placement.movedTo.empty());
        }
        // Closes while the damage is still in place, so saving meets the same obstacle as loading
        // did. The permissions are given back only afterwards, so that the checks below can read
        // the file.
        run.unload();

        ::chmod(folder.c_str(), 0755);
        ::chmod(path.c_str(), 0644);
        // Nothing may be left beside the settings file, even when the save could not go through.
        EXPECT_EQ(TempFolder::names(folder), std::vector<std::string>{"Lirabel.ini"});
        switch (c.setup) {
        // Saving must neither delete the folder nor put a file in its place.
        case Setup::folderAtPath: {
            struct stat st {};
            EXPECT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            break;
        }
        case Setup::unreadableFile:
        // Nothing could be saved, so the old bytes must be there in full, not cut short by a save
        // that began and failed.
        case Setup::readOnlyFolder: EXPECT_EQ(readBytes(path), before); break;
        case Setup::copyFile: {
            const std::string after = readBytes(path);
            EXPECT_TRUE(keepsLines(after, c.kept));
            if (c.wholeFileKept) {
                // Stricter than keepsLines: for bytes that do not form sensible lines, what the
                // run adds may only come after them.
                EXPECT_EQ(after.substr(0, before.size()), before);
            }
            // The damaged file must also be usable again: reading it back gives the state the run
            // closed with.
            expectFileHolds(after, run);
            break;
        }
        }
    };
    // Permissions bite only an ordinary user; root reads and writes regardless of them.
    const bool permissionCase = c.setup == Setup::unreadableFile || c.setup == Setup::readOnlyFolder;
    if (!permissionCase) return body();
    asOrdinaryUser(tmp.path(), body);
}

// Some expected values show how the reader decides. With "Option1=2" before "Option1=4" the run
// starts on staff 2, so the first one counts, and both lines remain. "Option1 3" has no equals
// sign, so it is no key: staff 0 is used and the line stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    testing::Values(
        Damage{"garbageBytes", Setup::copyFile, "garbage.ini", 0, 1, "10011", std::nullopt, {}, true},
        Damage{"emptyFile", Setup::copyFile, "empty.ini", 0, 1, "10011", std::nullopt, {}},
        Damage{"lineWithoutEquals",
               Setup::copyFile,
               "no-equals.ini",
               0,
               2,
               "01011",
               std::nullopt,
               {"[WinPos]", "Left 250", "[Config]", "Option1 3", "; edited by hand", "[Extra]", "Name=kept"}},
        Damage{"duplicatedKey",
               Setup::copyFile,
               "duplicate-key.ini",
               2,
               0,
               "10011",
               platform::Point{300, 200},
               {"[Config]", "Option1=2", "Option1=4", "[Extra]", "Name=kept"}},
        Damage{"nonNumericValues",
               Setup::copyFile,
               "non-numeric.ini",
               0,
               1,
               "10010",
               std::nullopt,
               {"[Extra]", "Name=kept"}},
        Damage{"indexWithNoButton",
               Setup::copyFile,
               "index-out-of-range.ini",
               0,
               1,
               "11010",
               std::nullopt,
               {"[Extra]", "Name=kept"}},
        Damage{"valueLongerThanTheReaderTakes",
               Setup::copyFile,
               "long-value.ini",
               2,
               0,
               "10011",
               std::nullopt,
               {"[Extra]", "Name=kept"}},
        Damage{"folderAtThePath", Setup::folderAtPath, nullptr, 0, 1, "10011", std::nullopt, {}},
        Damage{"unreadableFile", Setup::unreadableFile, nullptr, 0, 1, "10011", std::nullopt, {}},
        Damage{"readOnlyFolder", Setup::readOnlyFolder, nullptr, 4, 3, "01000", platform::Point{30, 40}, {}}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// A settings file locked with chmod a-w freezes the choices: every run starts from it and no
// close changes a byte of it.
TEST(SettingsFile, ReadOnlyFileIsFoundAsTheUserLeftIt) {
    TempFolder tmp;
    // Needed because root could write to the file in spite of its 0444 mode.
    asOrdinaryUser(tmp.path(), [&] {
        const std::string folder = tmp / "exe";
        ::mkdir(folder.c_str(), 0755);
        const std::string path = folder + "/Lirabel.ini";
        writeBytes(path, intactFile);
        ::chmod(path.c_str(), 0444);
        // The second round shows that the first one's changes, staff 2 and position 500, 500, did
        // not come back from anywhere.
        for (int runs = 0; runs < 2; ++runs) {
            FileRun run(folder, tmp / "config");
            run.load();
            EXPECT_EQ(run.app.form.option1Selected(), 4);
            EXPECT_EQ(run.placement.movedTo, (std::vector<platform::Point>{platform::Point{30, 40}}));
            run.app.form.selectOption1(2);
            run.placement.normal = platform::Point{500, 500};
            run.unload();
            // The folder itself is writable, so a save that renamed a new file over this one would
            // succeed despite the file's mode. Hence the contents and, below, the mode are both
            // checked.
            EXPECT_EQ(readBytes(path), intactFile);
            struct stat st {};
            EXPECT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0444u);
        }
        EXPECT_EQ(TempFolder::names(folder), std::vector<std::string>{"Lirabel.ini"});
        // The locked file must not make the program save to the per-user folder instead, where the
        // next start could pick the changes up.
        EXPECT_FALSE(std::filesystem::exists(tmp / "config"));
    });
}

// Lirabel.ini beside the program as a link into a folder of dotfiles: every close updates the
// target, and the link is still the same link afterwards.
TEST(SettingsFile, LinkedSettingsFileKeepsItsLinkAndItsTargetFollowsEveryClose) {
    TempFolder tmp;
    const std::string folder = tmp / "exe";
    const std::string target = tmp / "dots/lirabel.ini";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(tmp / "dots");
    writeBytes(target, intactFile);
    // A relative link is resolved from the folder that holds it, so from exe/ this leads to dots/
    // beside it.
    ASSERT_EQ(::symlink("../dots/lirabel.ini", (folder + "/Lirabel.ini").c_str()), 0);
    // Two rounds, because the second only works as intended if the link outlived the first save.
    for (int staff : {2, 1}) {
        FileRun run(folder, tmp / "config");
        run.load();
        run.app.form.selectOption1(staff);
        run.unload();
        // is_symlink looks at the link itself. A save that renamed a new file over the link would
        // leave a regular file here and the target out of date.
        EXPECT_TRUE(std::filesystem::is_symlink(folder + "/Lirabel.ini"));
        EXPECT_EQ(std::filesystem::read_symlink(folder + "/Lirabel.ini"), "../dots/lirabel.ini");
        const std::string after = readBytes(target);
        expectFileHolds(after, run);
        EXPECT_TRUE(keepsLines(after, {"[Extra]", "Name=kept"}));
    }
    // Checks the target's folder too, where a save that follows the link might leave a temporary
    // file.
    EXPECT_EQ(TempFolder::names(tmp / "dots"), std::vector<std::string>{"lirabel.ini"});
    EXPECT_FALSE(std::filesystem::exists(tmp / "config"));
}

// Where the program may not keep its file beside itself (an installed copy, or a folder the user
// cannot write), the first run reads what an earlier portable run left there, and writes only the
// per-user file: the old file stays as it was, and the next run reads the per-user file.
struct Elsewhere {
    const char* name;
    bool installed;      // the install marker lies in ../share/lirabel
    bool folderReadOnly; // the user may not write the executable's folder
};

void PrintTo(const Elsewhere& c, std::ostream* os) {
    *os << c.name;
}

class SettingsElsewhere : public testing::TestWithParam<Elsewhere> {};

TEST_P(SettingsElsewhere, ReadsTheOldFileAndWritesThePerUserFile) {
    const Elsewhere& c = GetParam();
    TempFolder tmp;
    const auto body = [&] {
        // The macro must expand to a string literal, since the compiler joins it to the literal
        // before it.
        const std::string bin = tmp.path() + "/prefix/" LIRABEL_TEST_BINDIR;
        std::filesystem::create_directories(bin);
        if (c.installed) {
            const std::string data = tmp.path() + "/prefix/" LIRABEL_TEST_DATADIR "/lirabel";
            std::filesystem::create_directories(data);
            // The marker has no content; only its presence can say "installed".
            writeBytes(data + "/installed", "");
        }
        const std::string old = bin + "/Lirabel.ini";
        writeBytes(old, intactFile);
        // Comes after the old file is written, which a read-only folder would prevent.
        if (c.folderReadOnly) ::chmod(bin.c_str(), 0555);
        // The test does not create this path or its folders; the program has to do so on its first
        // save.
        const std::string user = tmp / "config/Lirabel/Lirabel.ini";
        {
            FileRun first(bin, tmp / "config");
            first.load();
            EXPECT_EQ(first.app.form.option1Selected(), 4);
            EXPECT_EQ(first.app.form.option2Selected(), 3);
            EXPECT_EQ(first.ticks(), "01000");
            EXPECT_EQ(first.placement.movedTo, (std::vector<platform::Point>{platform::Point{30, 40}}));
            first.app.form.selectOption1(1);
            first.placement.normal = platform::Point{70, 90};
            first.unload();
            // The old file is only a source for reading; the changes to staff 1 and 70, 90 must
            // not reach it.
            EXPECT_EQ(readBytes(old), intactFile);
            const std::string written = readBytes(user);
            expectFileHolds(written, first);
            // [Extra] stood only in the old file, so its lines show that the first save carries
            // over the old contents and not just the program's own keys.
            EXPECT_TRUE(keepsLines(written, {"[WinPos]", "Left=70", "Top=90", "[Extra]", "Name=kept"}));
        }
        FileRun second(bin, tmp / "config");
        second.load();
        // Both files exist now and disagree, 4 in the old one and 1 in the new one. Getting 1
        // shows that the per-user file wins.
        EXPECT_EQ(second.app.form.option1Selected(), 1);
        EXPECT_EQ(second.placement.movedTo, (std::vector<platform::Point>{platform::Point{70, 90}}));
        second.unload();
        ::chmod(bin.c_str(), 0755);
        EXPECT_EQ(readBytes(old), intactFile);
        EXPECT_EQ(TempFolder::names(bin), std::vector<std::string>{"Lirabel.ini"});
    };
    if (!c.folderReadOnly) return body();
    asOrdinaryUser(tmp.path(), body);
}

// The fourth combination, portable in a writable folder, keeps its file beside the program; the
// linked-file test runs that way.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsElsewhere,
                         testing::Values(Elsewhere{"installedInAWritablePrefix", true, false},
                                         Elsewhere{"installedInAReadOnlyPrefix", true, true},
                                         Elsewhere{"portableInAReadOnlyFolder", false, true}),
                         [](const testing::TestParamInfo<Elsewhere>& info) {
                             return std::string(info.param.name);
                         });

// On Wayland the window cannot learn where it stands: closing keeps the stored position (or
// writes none), so a later start under X11 still puts the window where it was.
TEST(SettingsFile, WithoutAKnownPositionTheStoredOneStays) {
    TempFolder tmp;
    const std::string path = tmp / "Lirabel.ini";
    {
        FileRun first(path);
        first.load();
        // An empty optional is how the fake reports that the position is unknown.
        first.placement.normal = std::nullopt;
        first.unload();
        const std::string text = readBytes(path);
        // Neither key may appear, not even with a placeholder such as 0, which a later start would
        // take for a real position.
        EXPECT_EQ(platform::ini::lookup(text, "WinPos", "Left"), std::nullopt);
        EXPECT_EQ(platform::ini::lookup(text, "WinPos", "Top"), std::nullopt);
        expectFileHolds(text, first);
    }
    writeBytes(path, intactFile);
    FileRun run(path);
    run.load();
    // A changed choice shows that the file really was saved: Option1 goes from 4 to 0 while Left
    // and Top stay at 30 and 40.
    run.app.form.selectOption1(0);
    run.placement.normal = std::nullopt;
    run.unload();
    const std::string text = readBytes(path);
    EXPECT_EQ(platform::ini::lookup(text, "WinPos", "Left"), "30");
    EXPECT_EQ(platform::ini::lookup(text, "WinPos", "Top"), "40");
    expectFileHolds(text, run);
}

} // namespace
} // namespace lirabel::test
