// SPDX-License-Identifier: GPL-3.0-or-later
#include "OwnedLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace lirabel {
namespace {

// The longest line a holder leaves: a socket's path, which the kernel keeps under 108 bytes.
constexpr std::size_t recordLimit = 256;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool lockFileOfMine(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

} // namespace

OwnedLock::OwnedLock(std::string path) : path_(std::move(path)) {}

OwnedLock::~OwnedLock() {
    release();
}

void OwnedLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool OwnedLock::owned() const {
    if (fd_ < 0) return false;
    struct stat mine {
    }, there{};
    return ::fstat(fd_, &mine) == 0 && ::stat(path_.c_str(), &there) == 0 && sameFile(mine, there);
}

bool OwnedLock::tryTake() {
    if (owned()) return true;
    release();
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (!lockFileOfMine(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // A start that took over between our open and our flock has put its own file there: the one
    // we locked is nobody's any more.
    if (owned()) return true;
    release();
    return false;
}

bool OwnedLock::takeOver() {
    release();
    const std::string fresh = path_ + ".new-" + std::to_string(::getpid());
    ::unlink(fresh.c_str()); // one of ours from a crash in this very step, with the same pid
    const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(fresh.c_str(), path_.c_str()) != 0) {
        ::unlink(fresh.c_str());
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return owned();
}

void OwnedLock::record(std::string_view text) {
    if (fd_ < 0) return;
    if (::ftruncate(fd_, 0) != 0) return;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::string OwnedLock::recorded(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return "";
    std::string text;
    if (lockFileOfMine(fd)) {
        char buffer[recordLimit + 1];
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
        if (n > 0) text.assign(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto end = text.find('\n');
    if (end == std::string::npos || end > recordLimit || text.front() != '/') return "";
    text.resize(end);
    return text;
}

} // namespace lirabel
