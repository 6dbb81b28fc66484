// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSoundServer.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs a private PulseAudio process, with a recorder attached, out of a temporary folder. start()
// spawns the server and polls its socket until a connect succeeds; listen() needs that running
// server, since it records from the sink start() loads. kill() ends and reaps both children, and
// start() and the destructor go through it first. HungSocket needs no process: the kernel
// completes connects into its backlog, and no code accepts them.
extern char** environ;

namespace lirabel::test {
namespace {

std::string makeFolder(const char* prefix) {
    // mkdtemp overwrites the six X's in place, so it needs this writable string.
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

bool accepts(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // copy() adds no terminator; the zeroed struct and the size less one keep the path
    // null-terminated.
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// folder_ is declared before socket_, so it is ready when the path is built from it.
TestSoundServer::TestSoundServer() : folder_(makeFolder("lirabel-pulse-")), socket_(folder_ + "/native") {
    std::filesystem::create_directories(folder_ + "/run");
    std::filesystem::permissions(folder_ + "/run", std::filesystem::perms::owner_all);
}

TestSoundServer::~TestSoundServer() {
    kill();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

bool TestSoundServer::installed() {
    return std::system("command -v pulseaudio >/dev/null 2>&1") == 0;
}

bool TestSoundServer::start() {
    kill();
    // This is the server's whole environment, so no settings from the user's session reach it.
    std::vector<std::string> env = {"HOME=" + folder_, "XDG_RUNTIME_DIR=" + folder_ + "/run",
                                    "PULSE_RUNTIME_PATH=" + folder_ + "/pulse", "PATH=/usr/bin:/bin"};
    // With -n only the two modules given here are loaded, and without daemonizing pid_ stays the
    // server's own process.
    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--disallow-exit",
                                     "--use-pid-file=no",
                                     "--log-target=stderr",
                                     "--log-level=0",
                                     "-L",
                                     "module-null-sink sink_name=lirabel_null rate=48000",
                                     "-L",
                                     "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1"};
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (::posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
        pid_ = -1;
        return false;
    }
    // Up to 200 tries 25 ms apart, about 5 s; on giving up pid_ stays set, so kill() can still
    // reap the process.
    for (int i = 0; i < 200; ++i) {
        if (accepts(socket_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

void TestSoundServer::listen() {
    std::vector<std::string> args = {
        "parec",    "--server=unix:" + socket_, "--device=lirabel_null.monitor", "--latency-msec=20", "--raw",
        "/dev/null"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&listener_, "parec", nullptr, nullptr, argv.data(), environ) != 0) {
        listener_ = -1;
        return;
    }
    // A null output starts with a block of two seconds, played out before the listener's short
    // ones take over: wait until what it holds is short.
    const std::string query =
        "pactl --server=unix:" + socket_ +
        " list sinks 2>/dev/null | awk '$1 == \"Latency:\" { found = 1; ok = $2 < 100000 }"
        " END { exit !(found && ok) }'";
    for (int i = 0; i < 120; ++i) {
        if (std::system(query.c_str()) == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

void TestSoundServer::hang() {
    // The guard matters because kill() with pid -1 would signal every process the user may signal.
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void TestSoundServer::kill() {
    if (listener_ > 0) {
        ::kill(listener_, SIGKILL);
        ::waitpid(listener_, nullptr, 0);
        listener_ = -1;
    }
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // Forgetting a reaped pid makes a second call harmless, as the number may be reused.
    pid_ = -1;
    // A killed server leaves its socket file behind; the error code keeps a missing one from
    // throwing.
    std::error_code ec;
    std::filesystem::remove(socket_, ec);
}

HungSocket::HungSocket() : folder_(makeFolder("lirabel-hung-")), path_(folder_ + "/native") {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path_.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
}

HungSocket::~HungSocket() {
    ::close(fd_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

} // namespace lirabel::test
