// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include "lirabel/Version.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace lirabel {
namespace {

using Clock = std::chrono::steady_clock;

// How long a later start waits for the first one's answer: the first answers from its event
// loop, which start-up may hold while it waits for the sound output (about two seconds at most).
constexpr auto answerWait = std::chrono::seconds(8);

constexpr std::string_view request = "activate\n";
constexpr std::string_view shown = "ok\n";
constexpr std::string_view closing = "closing\n";

SingleInstance* attached = nullptr;

bool privateFolderOfMine(const std::string& folder) {
    struct stat st {};
    return !folder.empty() && folder.front() == '/' && ::lstat(folder.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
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

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The text the peer sends until it closes, a line ends or the time is up; a few bytes at most.
std::string readLine(int fd, Clock::time_point deadline) {
    std::string text;
    while (text.size() < 32 && text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[32];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

enum class Reply { none, shown, closing };

// Asks the first start to show its window; none when nobody listens or answers in time.
Reply askFirst(const std::string& folder, Clock::time_point deadline) {
    sockaddr_un address;
    if (!addressOf(socketPath(folder), address)) return Reply::none;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Reply::none;
    Reply reply = Reply::none;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        writeAll(fd, request)) {
        const std::string answer = readLine(fd, deadline);
        if (answer == shown) reply = Reply::shown;
        if (answer == closing) reply = Reply::closing;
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

// One later start's request, answered at once. Only this user's processes may ask: the folder
// lets nobody else in, and the peer's credentials are checked all the same.
void answerOne(int server) {
    const int fd = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid() &&
        readLine(fd, Clock::now() + std::chrono::milliseconds(200)) == request) {
        writeAll(fd, showWindows() ? shown : closing);
    }
    ::close(fd);
}

} // namespace

SingleInstance::SingleInstance(std::string folder) : folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    if (attached == this) attached = nullptr;
    // The socket goes while the lock is still held, so it never removes a newer first start's.
    if (server_ >= 0) {
        ::unlink(socketPath(folder_).c_str());
        ::close(server_);
    }
    if (lock_ >= 0) ::close(lock_);
}

std::string SingleInstance::privateRuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && privateFolderOfMine(runtime))
        return runtime;
    const std::string own = "/tmp/lirabel-" + std::to_string(::getuid());
    ::mkdir(own.c_str(), 0700);
    struct stat st {};
    // A folder of ours left with wider rights is narrowed; one of anybody else's is never used.
    if (::lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 077) != 0)
        ::chmod(own.c_str(), 0700);
    return privateFolderOfMine(own) ? own : std::string();
}

bool SingleInstance::tryLock() {
    if (lock_ < 0) {
        lock_ = ::open(lockPath(folder_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock_ < 0) return false;
    }
    return ::flock(lock_, LOCK_EX | LOCK_NB) == 0;
}

void SingleInstance::listen() {
    sockaddr_un address;
    const std::string path = socketPath(folder_);
    if (!addressOf(path, address)) return;
    server_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (server_ < 0) return;
    // Whatever lies at the path is a crashed start's: the lock is ours.
    ::unlink(path.c_str());
    if (::bind(server_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(server_, 8) != 0) {
        ::close(server_);
        server_ = -1;
        return;
    }
    // Requests wait in the socket's queue until the application's event loop answers them.
    attached = this;
    qAddPreRoutine(&SingleInstance::attachToApplication);
}

void SingleInstance::attachToApplication() {
    // Runs inside the application's constructor: the notifier is made once its event loop runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (!attached || attached->server_ < 0) return;
            const int server = attached->server_;
            auto* notifier = new QSocketNotifier(server, QSocketNotifier::Read, QCoreApplication::instance());
            QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                             [server] { answerOne(server); });
        },
        Qt::QueuedConnection);
}

SingleInstance::Outcome SingleInstance::claim() {
    if (folder_.empty()) return Outcome::first;
    const auto deadline = Clock::now() + answerWait;
    for (;;) {
        if (tryLock()) {
            listen();
            return Outcome::first;
        }
        if (lock_ < 0) return Outcome::first; // no lock file can be made: run without the check
        switch (askFirst(folder_, deadline)) {
        case Reply::shown: return Outcome::answered;
        case Reply::closing: break; // its lock goes when it has saved and ended
        case Reply::none: break;    // not listening yet, or gone a moment ago
        }
        if (Clock::now() >= deadline) return Outcome::noAnswer;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace lirabel
