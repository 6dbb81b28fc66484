// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file on a real disk, laid out by the input in a scratch folder: a plain file or
// links to it (relative, absolute, a chain, one whose target's folder is not there), a shared
// sticky folder with our own link or, run as root, another user's; file modes that lock it or
// hide it; folders closed to the user, so that files are written in place; and the run done as
// root or as an ordinary user. Then reads, writes and batches in any order. Whatever the layout:
// nothing crashes, a file we may not use or have locked keeps its bytes, no folder is made for a
// link, no temporary file is left, a file we may write holds the last value written, and every
// value read parses as a number exactly when it is one.
#include "platform/ini/IniProfileFile.h"
#include "platform/ini/IniText.h"
#include "settings/SettingValues.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace ini = lirabel::platform::ini;
using lirabel::platform::IniProfileFile;

namespace {

void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "settings file property broken: %s\n", what);
    std::abort();
}

// What the number parsing must accept: blanks and tabs around, one '+' or '-', decimal digits
// that fit an int, nothing else.
std::optional<int> referenceNumber(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::size_t at = begin;
    bool negative = false;
    if (at < end && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at == end) return std::nullopt;
    long long value = 0;
    for (; at < end; ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        value = value * 10 + (text[at] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

void checkNumber(const std::string& text) {
    const std::optional<int> parsed = lirabel::parseSettingNumber(text);
    require(parsed == referenceNumber(text), "a setting is a number exactly when its text is one");
    if (parsed)
        require(lirabel::parseSettingNumber(std::to_string(*parsed)) == parsed, "a number reads back");
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The scratch folder, made once per process; emptied before each input.
const std::string& scratch() {
    static const std::string root = [] {
        std::string pattern = fs::temp_directory_path().string() + "/lirabel-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        ::chmod(pattern.c_str(), 0755);
        return pattern;
    }();
    return root;
}

void empty(const std::string& root) {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(root, ignored))
        if (!entry.is_symlink()) ::chmod(entry.path().c_str(), 0755);
    for (const auto& entry : fs::directory_iterator(root, ignored)) fs::remove_all(entry.path(), ignored);
}

bool noTemporaryFiles(const std::string& folder) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().filename().string().front() == '.') return false;
    return true;
}

enum class Layout { plain, link, relativeLink, chain, linkIntoMissingFolder, count };

constexpr mode_t fileModes[] = {0644, 0600, 0444, 0000};
constexpr uid_t nobody = 65534;
constexpr uid_t daemonUser = 1;

// The user the operations run as, for the length of one input: root keeps its saved id so that
// it can come back.
class RunAs {
public:
    explicit RunAs(bool ordinary) : switched_(ordinary && ::geteuid() == 0) {
        if (switched_)
            require(::setresgid(nobody, nobody, 0) == 0 && ::setresuid(nobody, nobody, 0) == 0, "drop");
    }
    ~RunAs() {
        if (switched_) require(::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0, "back to root");
    }
    RunAs(const RunAs&) = delete;
    RunAs& operator=(const RunAs&) = delete;

private:
    bool switched_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto layout =
        static_cast<Layout>(in.ConsumeIntegralInRange<int>(0, static_cast<int>(Layout::count) - 1));
    const bool hasFile = in.ConsumeBool();
    const mode_t fileMode = fileModes[in.ConsumeIntegralInRange<std::size_t>(0, std::size(fileModes) - 1)];
    const bool sharedFolder = in.ConsumeBool(); // the link's folder: mode 1777
    const bool exeClosed = in.ConsumeBool();    // otherwise: the link's folder is read-only
    const bool targetClosed = in.ConsumeBool(); // the target's folder is read-only
    const bool root = ::geteuid() == 0;
    const bool ordinary = root && in.ConsumeBool(); // the operations run as nobody
    const bool foreignLink = root && in.ConsumeBool();
    const std::string text = in.ConsumeRandomLengthString(512);

    const std::string& base = scratch();
    empty(base);
    const std::string exe = base + "/exe";
    const std::string dots = base + "/dots";
    const std::string path = exe + "/Lirabel.ini";
    ::mkdir(exe.c_str(), 0755);
    ::mkdir(dots.c_str(), 0755);
    std::string target = path;
    const bool linked = layout != Layout::plain;
    switch (layout) {
    case Layout::plain: break;
    case Layout::link: target = dots + "/lirabel.ini"; break;
    case Layout::relativeLink: target = dots + "/lirabel.ini"; break;
    case Layout::chain: target = dots + "/lirabel.ini"; break;
    case Layout::linkIntoMissingFolder: target = base + "/missing/deeper/lirabel.ini"; break;
    case Layout::count: break;
    }
    if (hasFile && layout != Layout::linkIntoMissingFolder) {
        std::ofstream(target, std::ios::binary) << text;
        ::chmod(target.c_str(), fileMode);
    }
    if (layout == Layout::link || layout == Layout::linkIntoMissingFolder)
        ::symlink(target.c_str(), path.c_str());
    if (layout == Layout::relativeLink) ::symlink("../dots/lirabel.ini", path.c_str());
    if (layout == Layout::chain) {
        ::symlink((dots + "/hop.ini").c_str(), path.c_str());
        ::symlink("lirabel.ini", (dots + "/hop.ini").c_str());
    }
    const uid_t user = ordinary ? nobody : ::geteuid();
    if (ordinary) {
        for (const std::string& p : {base, exe, dots, target})
            if (exists(p)) ::lchown(p.c_str(), nobody, nobody);
        if (linked) ::lchown(path.c_str(), nobody, nobody);
        if (layout == Layout::chain) ::lchown((dots + "/hop.ini").c_str(), nobody, nobody);
    }
    // Only the link in the folder that holds the settings path is planted by another user.
    if (linked && foreignLink)
        ::lchown(path.c_str(), ordinary ? daemonUser : nobody, ordinary ? daemonUser : nobody);
    if (sharedFolder)
        ::chmod(exe.c_str(), 01777);
    else if (exeClosed)
        ::chmod(exe.c_str(), 0555);
    if (targetClosed) ::chmod(dots.c_str(), 0555);
    const std::string before = hasFile && exists(target) ? readAll(target) : std::string();

    // What the rules make of this layout.
    const bool refused = linked && sharedFolder && foreignLink;
    const bool fileThere = hasFile && layout != Layout::linkIntoMissingFolder;
    const bool locked = fileThere && ((fileMode & 0222) == 0 || (ordinary && (fileMode & 0400) == 0));
    const bool targetFolderWritable =
        !ordinary || (target == path ? sharedFolder || !exeClosed : !targetClosed);
    const bool writable =
        !refused && layout != Layout::linkIntoMissingFolder && !locked && (fileThere || targetFolderWritable);
    (void)user;

    std::optional<std::pair<std::string, std::string>> lastWrite; // section and key
    std::string lastValue;
    {
        const RunAs as(ordinary);
        IniProfileFile file([&] { return path; });
        int open = 0;
        while (in.remaining_bytes() > 0) {
            const int op = in.ConsumeIntegralInRange<int>(0, 3);
            std::string section = in.ConsumeRandomLengthString(16);
            std::string key = in.ConsumeRandomLengthString(16);
            if (op == 0) {
                const std::string fallback = "-999";
                const std::string value = file.readString(section, key, fallback);
                if (refused) require(value == fallback, "a refused path reads the defaults");
                checkNumber(value);
            } else if (op == 1) {
                const std::string value = in.ConsumeRandomLengthString(24);
                file.writeString(section, key, value);
                if (ini::storableSection(section) && ini::storableKey(key) && ini::storableValue(value)) {
                    lastWrite = {section, key};
                    lastValue = value;
                }
            } else if (op == 2 && open < 4) {
                file.beginBatch();
                ++open;
            } else if (op == 3 && open > 0) {
                file.endBatch();
                --open;
            }
        }
        while (open-- > 0) file.endBatch();
    }

    if (refused || locked)
        require(!exists(target) || readAll(target) == before, "a file we may not use keeps its bytes");
    if (layout == Layout::linkIntoMissingFolder)
        require(!exists(base + "/missing"), "no folder is made for a link");
    if (linked) require(fs::is_symlink(fs::symlink_status(path)), "a link stays a link");
    require(noTemporaryFiles(exe) && noTemporaryFiles(dots), "no temporary file is left");
    if (writable && lastWrite) {
        const std::optional<std::string> stored =
            ini::lookup(readAll(target), lastWrite->first, lastWrite->second);
        require(stored == lastValue, "the last value written is the value stored");
    }
    return 0;
}
