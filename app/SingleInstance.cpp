// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include "lirabel/Version.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lirabel {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a later start waits for any answer: a live holder answers from its own thread at once.
constexpr auto silentWait = std::chrono::seconds(1);
// Where nobody listens at all, a little less: a holder binds its socket a moment after its lock.
constexpr auto unheardWait = milliseconds(500);
// How long it waits for a holder that answered to show its window: its start-up may wait for the
// sound output (about two seconds at most) before the window takes requests.
constexpr auto aliveWait = std::chrono::seconds(8);
// How long a peer may take to send its request before it is dropped, and how many may wait.
constexpr auto requestWait = milliseconds(500);
constexpr std::size_t waitingPeers = 16;

constexpr std::string_view request = "activate\n";
constexpr std::string_view alive = "starting\n";
constexpr std::string_view shown = "ok\n";
constexpr std::string_view closing = "closing\n";

bool privateFolderOfMine(const std::string& folder) {
    struct stat st {};
    return !folder.empty() && folder.front() == '/' && ::lstat(folder.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The folder made if missing, and narrowed to its owner when it is ours with wider rights; a
// folder of anybody else's is never used.
std::string ownPrivateFolder(const std::string& folder) {
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 077) != 0)
        ::chmod(folder.c_str(), 0700);
    return privateFolderOfMine(folder) ? folder : std::string();
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string lockPath(const std::string& folder) {
    return folder + "/" + version::desktopId + ".lock";
}

std::string socketPath(const std::string& folder) {
    return folder + "/" + version::desktopId + ".socket";
}

bool addressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A few bytes into a fresh connection: they fit its buffer, so this never waits.
void sendNow(int fd, std::string_view text) {
    (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool peerIsMe(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

enum class Reply { none, unheard, alive, shown, closing };

// Asks the holder listening at path to show its window. Waits for its first word until
// silentDeadline and, once it has said it is alive, for the window until aliveDeadline. A socket
// of anybody else's is not asked.
Reply askToShow(const std::string& path, Clock::time_point silentDeadline, Clock::time_point aliveDeadline) {
    sockaddr_un address;
    if (!addressOf(path, address)) return Reply::unheard;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Reply::unheard;
    // Non-blocking: a stopped holder's full queue must not hold us in connect.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const bool queueFull = errno == EAGAIN;
        ::close(fd);
        return queueFull ? Reply::none : Reply::unheard;
    }
    Reply reply = Reply::none;
    std::string text;
    if (peerIsMe(fd) &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        for (;;) {
            const auto deadline = reply == Reply::alive ? aliveDeadline : silentDeadline;
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            char buffer[32];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n')) {
                const std::string_view line(text.data(), end + 1);
                if (line == shown) reply = Reply::shown;
                if (line == closing) reply = Reply::closing;
                if (line == alive) reply = Reply::alive;
                text.erase(0, end + 1);
            }
            if (reply == Reply::shown || reply == Reply::closing || text.size() > 64) break;
        }
    }
    ::close(fd);
    return reply;
}

// Brings every window of this program to the front: out of the minimised state, raised and
// activated where the desktop allows it; where it does not (Wayland), the window asks for
// attention instead. False when no window is open any more (the program is closing).
bool showWindows() {
    bool any = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowType() != Qt::Window || !w->isVisible()) continue;
        if (w->isMinimized()) w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        w->raise();
        w->activateWindow();
        QApplication::alert(w);
        any = true;
    }
    return any;
}

// A peer's connection, closed when the last holder lets it go (a request the window never came
// to answer is closed with the application's queue).
struct Peer {
    explicit Peer(int descriptor) : fd(descriptor) {}
    ~Peer() { ::close(fd); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    int fd;
};

// Where the listener hands requests to the window's thread. The window takes them once the
// application runs its event loop, and never after the application has gone.
struct WindowDesk {
    std::mutex mutex;
    bool open = false;
    bool gone = false;
    std::vector<std::shared_ptr<Peer>> waiting;
};
WindowDesk desk;

void answerOnWindowThread(std::shared_ptr<Peer> peer) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [peer] { sendNow(peer->fd, showWindows() ? shown : closing); },
        Qt::QueuedConnection);
}

// Each application object's start opens the desk once its event loop runs; its end shuts it.
void openDesk() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            const std::lock_guard lock(desk.mutex);
            if (desk.gone) return;
            desk.open = true;
            for (auto& peer : desk.waiting) answerOnWindowThread(std::move(peer));
            desk.waiting.clear();
        },
        Qt::QueuedConnection);
    qAddPostRoutine([] {
        const std::lock_guard lock(desk.mutex);
        desk.open = false;
        desk.gone = true;
        for (const auto& peer : desk.waiting) sendNow(peer->fd, closing);
        desk.waiting.clear();
    });
}

void handToWindow(std::shared_ptr<Peer> peer) {
    const std::lock_guard lock(desk.mutex);
    if (desk.open)
        answerOnWindowThread(std::move(peer));
    else if (desk.gone)
        sendNow(peer->fd, closing);
    else
        desk.waiting.push_back(std::move(peer));
}

} // namespace

// Answers the socket on a thread of its own: it accepts without waiting, reads what each peer has
// sent when it comes, says at once that the program is alive, and hands a complete request to the
// window's thread. A peer that sends nothing in time, too much, or is somebody else's is dropped.
class SingleInstance::Listener {
public:
    explicit Listener(int server) : server_(server), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        thread_ = std::thread([this] { run(); });
    }
    ~Listener() {
        const std::uint64_t one = 1;
        if (wake_ >= 0) {
            // An eventfd's write fails only when its count is already full, and then it wakes anyway.
            [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
        }
        thread_.join();
        for (const Waiting& w : peers_) ::close(w.fd);
        if (wake_ >= 0) ::close(wake_);
        ::close(server_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    struct Waiting {
        int fd;
        Clock::time_point deadline;
        std::string text;
    };

    void run() {
        for (;;) {
            std::vector<pollfd> fds{{wake_, POLLIN, 0}, {server_, POLLIN, 0}};
            auto next = Clock::time_point::max();
            for (const Waiting& w : peers_) {
                fds.push_back({w.fd, POLLIN, 0});
                next = std::min(next, w.deadline);
            }
            int timeout = -1;
            if (next != Clock::time_point::max())
                timeout = static_cast<int>(std::max<long long>(
                    0, std::chrono::duration_cast<milliseconds>(next - Clock::now()).count() + 1));
            const int ready = ::poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno != EINTR) return;
            if (wake_ < 0 || (fds[0].revents & POLLIN)) return;
            // The peers first, while their places in fds still match.
            std::vector<Waiting> still;
            const auto now = Clock::now();
            for (std::size_t i = 0; i < peers_.size(); ++i) {
                Waiting& w = peers_[i];
                if (fds[i + 2].revents != 0 && readFrom(w)) continue; // handed on, or dropped
                if (now >= w.deadline) {                              // too slow: dropped
                    ::close(w.fd);
                    continue;
                }
                still.push_back(std::move(w));
            }
            peers_ = std::move(still);
            if (fds[1].revents & POLLIN) accept();
        }
    }

    // True when the peer is done with: its request handed on, or the peer dropped.
    bool readFrom(Waiting& w) {
        char buffer[32];
        const ssize_t n = ::recv(w.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
        if (n > 0) w.text.append(buffer, static_cast<std::size_t>(n));
        if (n > 0 && w.text.size() < request.size() && request.substr(0, w.text.size()) == w.text)
            return false;
        if (w.text == request) {
            sendNow(w.fd, alive);
            handToWindow(std::make_shared<Peer>(w.fd));
        } else {
            ::close(w.fd);
        }
        w.fd = -1;
        return true;
    }

    void accept() {
        for (;;) {
            const int fd = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) return;
            if (!peerIsMe(fd)) {
                ::close(fd);
                continue;
            }
            if (peers_.size() >= waitingPeers) { // the longest waiting goes first
                ::close(peers_.front().fd);
                peers_.erase(peers_.begin());
            }
            peers_.push_back({fd, Clock::now() + requestWait, {}});
        }
    }

    int server_;
    int wake_;
    std::vector<Waiting> peers_;
    std::thread thread_;
};

namespace {

enum class Claim { taken, tookOver, answered, unguarded };

// Takes the lock, or asks the holder whose socket socketOf names. knownSilent: that holder was
// found silent a moment ago (the same stopped program holds both locks), so it is not asked again.
Claim claimLock(OwnedLock& lock, const std::function<std::string()>& socketOf, bool knownSilent) {
    auto start = Clock::now();
    bool heard = false;    // something listens at the socket
    bool answered = false; // and has said it is alive
    for (;;) {
        if (lock.tryTake()) return Claim::taken;
        const std::string socket = knownSilent ? std::string() : socketOf();
        const auto silentDeadline = start + silentWait;
        const auto aliveDeadline = start + aliveWait;
        const Reply reply =
            socket.empty() ? Reply::unheard : askToShow(socket, silentDeadline, aliveDeadline);
        if (reply == Reply::shown) return Claim::answered;
        if (reply != Reply::unheard) heard = true;
        if (reply == Reply::alive || reply == Reply::closing) answered = true;
        const auto now = Clock::now();
        const auto deadline = knownSilent ? start
                              : answered  ? aliveDeadline
                              : heard     ? silentDeadline
                                          : start + unheardWait;
        if (now >= deadline) {
            if (lock.takeOver()) {
                std::fprintf(
                    stderr,
                    answered ? "lirabel: the running copy shows no window; opening a new one (%s)\n"
                             : "lirabel: the lock is held, but no window answers; opening a new one (%s)\n",
                    lock.path().c_str());
                return Claim::tookOver;
            }
            if (lock.tryTake()) return Claim::taken;
            // Another start took over in the same moment: ask it afresh. Where no file can be
            // made at all, the window runs without this lock rather than not at all.
            struct stat st {};
            if (::lstat(lock.path().c_str(), &st) != 0) return Claim::unguarded;
            knownSilent = false;
            heard = answered = false;
            start = Clock::now();
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
}

// A small stable name for a path: FNV-1a, written here because nothing else needs a hash.
std::string nameOf(const std::string& path) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : path) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace

SingleInstance::SingleInstance(std::string folder, std::string settingsLock)
    : folder_(std::move(folder)), session_(folder_.empty() ? std::string() : lockPath(folder_)),
      settings_(settingsLock), guardsSettings_(!settingsLock.empty()) {}

SingleInstance::~SingleInstance() {
    listener_.reset();
    // The socket goes only while our lock is the session's: a newer start that took over has put
    // its own socket there.
    if (!folder_.empty() && session_.owned()) ::unlink(socketPath(folder_).c_str());
}

std::string SingleInstance::privateRuntimeFolder() {
    return privateRuntimeFolderAmong(environment("XDG_RUNTIME_DIR"), "/tmp", environment("XDG_CACHE_HOME"),
                                     environment("HOME"));
}

std::string SingleInstance::privateRuntimeFolderAmong(const std::string& runtimeDir,
                                                      const std::string& temporary,
                                                      const std::string& cacheHome, const std::string& home) {
    if (privateFolderOfMine(runtimeDir)) return runtimeDir;
    if (std::string own = ownPrivateFolder(temporary + "/lirabel-" + std::to_string(::getuid()));
        !own.empty())
        return own;
    // That name is somebody else's: a folder in the user's own cache instead.
    std::string cache = cacheHome;
    if (cache.empty() || cache.front() != '/') {
        if (home.empty() || home.front() != '/') return "";
        cache = home + "/.cache";
        ::mkdir(cache.c_str(), 0700);
    }
    return ownPrivateFolder(cache + "/lirabel");
}

std::string SingleInstance::settingsLockPath(const std::string& settingsFile,
                                             const std::string& runtimeFolder) {
    if (settingsFile.empty()) return "";
    // The file a link leads to, or where a missing file would be made: two names of one file
    // share one lock.
    std::string resolved;
    if (char* real = ::realpath(settingsFile.c_str(), nullptr)) {
        resolved = real;
        std::free(real);
    } else {
        const auto slash = settingsFile.rfind('/');
        const std::string folder =
            slash == std::string::npos ? "." : settingsFile.substr(0, slash == 0 ? 1 : slash);
        if (char* realFolder = ::realpath(folder.c_str(), nullptr)) {
            resolved = std::string(realFolder) + (std::strcmp(realFolder, "/") == 0 ? "" : "/") +
                       settingsFile.substr(slash == std::string::npos ? 0 : slash + 1);
            std::free(realFolder);
        }
    }
    if (resolved.empty()) resolved = settingsFile;
    const auto slash = resolved.rfind('/');
    const std::string folder = slash == std::string::npos || slash == 0 ? "/" : resolved.substr(0, slash);
    const std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        ::access(folder.c_str(), W_OK) == 0)
        return folder + "/." + name + ".lock";
    if (runtimeFolder.empty()) return "";
    return runtimeFolder + "/settings-" + nameOf(resolved) + ".lock";
}

SingleInstance::Outcome SingleInstance::claim() {
    bool sessionTakenOver = false;
    const std::string socket = folder_.empty() ? std::string() : socketPath(folder_);
    if (!folder_.empty()) {
        const Claim c = claimLock(
            session_, [&socket] { return socket; }, false);
        if (c == Claim::answered) return Outcome::answered;
        sessionTakenOver = c == Claim::tookOver;
    }
    if (guardsSettings_) {
        const std::string lock = settings_.path();
        // The holder of the settings file listens where the one just found silent did: the same
        // stopped program, not asked again.
        const bool knownSilent = sessionTakenOver && OwnedLock::recorded(lock) == socket;
        const Claim c = claimLock(
            settings_, [&lock] { return OwnedLock::recorded(lock); }, knownSilent);
        if (c == Claim::answered) return Outcome::answered;
        if (c == Claim::unguarded) guardsSettings_ = false;
    }
    listen();
    return Outcome::first;
}

bool SingleInstance::ownsSettings() const {
    return !guardsSettings_ || settings_.owned();
}

void SingleInstance::listen() {
    if (folder_.empty()) return;
    sockaddr_un address;
    const std::string path = socketPath(folder_);
    if (!addressOf(path, address)) return;
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (server < 0) return;
    // Whatever lies at the path is a crashed start's, or that of the one we took over from.
    ::unlink(path.c_str());
    if (::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(server, 8) != 0) {
        ::close(server);
        return;
    }
    const std::string record = path + "\n";
    session_.record(record);
    if (guardsSettings_) settings_.record(record);
    listener_ = std::make_unique<Listener>(server);
    qAddPreRoutine(&openDesk);
}

} // namespace lirabel
