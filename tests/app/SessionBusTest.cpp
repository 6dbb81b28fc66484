// SPDX-License-Identifier: GPL-3.0-or-later
// Where no session bus can be found, the program names an address that fails at once, so that
// libdbus never forks to start one; where one can be found, nothing changes.
#include "SessionBus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lirabel {
namespace {

namespace fs = std::filesystem;

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "lirabel-bus-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's in place, so it needs a writable buffer.
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    std::string path;
};

// A listening socket at folder/bus, as a user's bus leaves it.
int busSocketIn(const std::string& folder) {
    // The socket is bound but never listens, so the file exists while a connection to it would be
    // refused. The caller closes the descriptor; the file stays until its Folder is removed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "/bus";
    // The address starts zeroed and at most size - 1 bytes are copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

TEST(SessionBus, ReachableOnlyWhereNamedOrAtItsPlace) {
    Folder withSocket, withFile, empty;
    const int bus = busSocketIn(withSocket.path);
    // A regular file under the same name shows that mere existence is not enough: this case
    // expects false.
    std::ofstream(withFile.path + "/bus") << "not a socket";
    // A null pointer stands for an unset variable. An empty address is expected to count as unset,
    // so the runtime folder then decides.
    const struct {
        const char* address;
        const char* runtime;
        bool want;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", nullptr, true},
        {"unix:path=/nowhere", empty.path.c_str(), true}, // named: libdbus tries only that
        {nullptr, withSocket.path.c_str(), true},
        {"", withSocket.path.c_str(), true},
        {nullptr, nullptr, false},
        {"", nullptr, false},
        {nullptr, empty.path.c_str(), false},
        {nullptr, withFile.path.c_str(), false},
        {nullptr, "run/user/1000", false}, // not absolute
    };
    for (const auto& c : cases)
        EXPECT_EQ(sessionBusReachable(c.address, c.runtime), c.want)
            << (c.address ? c.address : "(unset)") << ", " << (c.runtime ? c.runtime : "(unset)");
    ::close(bus);
}

// Runs keepSessionBusFromStarting with the given environment; the address it leaves and what it said.
struct Outcome {
    // Empty when the variable is unset, which differs from a variable set to "".
    std::optional<std::string> address;
    std::string said;
};

// This changes the environment of the whole process and leaves it changed, so the calling test
// must restore it.
Outcome keepWith(const char* address, const char* runtime) {
    const auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    set("DBUS_SESSION_BUS_ADDRESS", address);
    set("XDG_RUNTIME_DIR", runtime);
    std::FILE* log = std::tmpfile();
    keepSessionBusFromStarting(log);
    Outcome out;
    if (const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS")) out.address = now;
    // The stream was just written to; it must be repositioned before it can be read.
    std::rewind(log);
    char buffer[512] = {};
    // With nothing logged fgets returns null and the text becomes ""; otherwise only the first
    // line is kept, up to 511 characters.
    out.said = std::fgets(buffer, sizeof buffer, log) ? buffer : "";
    std::fclose(log);
    return out;
}

TEST(SessionBus, AnUnreachableBusIsNamedAwayOnceAndAReachableOneLeftAlone) {
    const char* oldAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the setenv and unsetenv calls in keepWith may invalidate what getenv
    // returned.
    const std::optional<std::string> keptAddress =
        oldAddress ? std::optional<std::string>(oldAddress) : std::nullopt;
    const std::optional<std::string> keptRuntime =
        oldRuntime ? std::optional<std::string>(oldRuntime) : std::nullopt;
    Folder empty, withSocket;
    const int bus = busSocketIn(withSocket.path);

    const Outcome none = keepWith(nullptr, empty.path.c_str());
    EXPECT_EQ(none.address, std::string(noSessionBus));
    EXPECT_NE(none.said.find("no session bus"), std::string::npos) << none.said;
    // Once named away, a second call finds an address and says nothing more.
    std::FILE* log = std::tmpfile();
    // Relies on the address that the keepWith call above left in the environment, so no other call
    // may come between.
    keepSessionBusFromStarting(log);
    EXPECT_EQ(std::ftell(log), 0);
    std::fclose(log);

    const Outcome named = keepWith("unix:path=/run/user/1000/bus", nullptr);
    EXPECT_EQ(named.address, std::string("unix:path=/run/user/1000/bus"));
    EXPECT_EQ(named.said, "");
    const Outcome found = keepWith(nullptr, withSocket.path.c_str());
    EXPECT_EQ(found.address, std::nullopt) << "libdbus finds that bus itself";
    EXPECT_EQ(found.said, "");

    ::close(bus);
    // A variable that was unset before is unset again rather than left empty. The checks above are
    // EXPECTs, which carry on after a failure, so a failed one does not skip this.
    keptAddress ? (void)::setenv("DBUS_SESSION_BUS_ADDRESS", keptAddress->c_str(), 1)
                : (void)::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    keptRuntime ? (void)::setenv("XDG_RUNTIME_DIR", keptRuntime->c_str(), 1)
                : (void)::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace lirabel
