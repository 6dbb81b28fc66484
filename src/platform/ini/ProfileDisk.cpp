// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/ProfileDisk.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lirabel::platform::ini {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, reporting the error a delayed write may only show here.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

FileText readFileText(const std::string& path) {
    FileText result;
    // Non-blocking, so that a pipe put where the file should be cannot hang the start-up.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        result.state = errno == ENOENT ? FileText::State::missing : FileText::State::unusable;
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.state = FileText::State::unusable;
        return result;
    }
    result.mode = st.st_mode & 07777;
    // Room for the file and for the few lines a save may add, so that neither the reading nor
    // the writes after it copy a large file's text again.
    if (st.st_size > 0) {
        result.text.reserve(static_cast<std::size_t>(st.st_size) + 4096);
        result.text.resize(static_cast<std::size_t>(st.st_size));
    }
    // Straight into the text, in as few reads as the kernel allows; a file that grows meanwhile
    // is read to its end all the same, through a small buffer.
    std::size_t filled = 0;
    char more[4096];
    for (;;) {
        const bool room = filled < result.text.size();
        char* into = room ? result.text.data() + filled : more;
        const std::size_t space = room ? result.text.size() - filled : sizeof more;
        const ssize_t n = ::read(fd.get(), into, space);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.state = FileText::State::unusable;
            result.text.clear();
            return result;
        }
        if (n == 0) break;
        if (!room) result.text.append(more, static_cast<std::size_t>(n));
        filled += static_cast<std::size_t>(n);
    }
    result.text.resize(filled);
    result.state = FileText::State::ok;
    return result;
}

namespace {

// The kernel's protected-symlinks rule for one link: a world-writable sticky folder lets its
// links be followed only when the follower or the folder's owner owns them.
bool linkMayBeFollowed(const std::string& link, const struct stat& linkStat) {
    struct stat folder {};
    if (::stat(folderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared) return true;
    return linkStat.st_uid == ::geteuid() || linkStat.st_uid == folder.st_uid;
}

} // namespace

ResolvedPath resolveLinks(const std::string& path) {
    ResolvedPath result{path, false, {}};
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(result.path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return result;
        if (!linkMayBeFollowed(result.path, st)) {
            result.refused = "a link owned by another user in a shared folder";
            return result;
        }
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(result.path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return result;
        const std::string next(target.data(), static_cast<std::size_t>(n));
        result.path = next.front() == '/' ? next : folderOf(result.path) + "/" + next;
        result.throughLink = true;
    }
    return result;
}

bool ownFolder(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool writableByUser(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

void makeParentFolders(const std::string& path) {
    const std::string folder = folderOf(path);
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

bool replaceFileAtomically(const std::string& path, std::string_view text, mode_t mode) {
    const std::string folder = folderOf(path);
    // A hidden name in the same folder, so the rename stays on one file system.
    std::string name = folder + "/." + nameOf(path) + ".XXXXXX";
    std::vector<char> temp(name.begin(), name.end());
    temp.push_back('\0');
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return false;
    const bool written = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), text) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temp.data(), path.c_str()) != 0) {
        ::unlink(temp.data());
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

bool rewriteInPlace(const std::string& path, std::string_view text) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto size = static_cast<off_t>(text.size());
    if (size > st.st_size) {
        // A file system without preallocation still takes the write; only a real lack of room stops.
        const int room = ::posix_fallocate(fd.get(), 0, size);
        if (room != 0 && room != EOPNOTSUPP && room != EINVAL) return false;
    }
    off_t at = 0;
    while (at < size) {
        const ssize_t n = ::pwrite(fd.get(), text.data() + at, static_cast<std::size_t>(size - at), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
    }
    return ::ftruncate(fd.get(), size) == 0 && ::fsync(fd.get()) == 0 && fd.close();
}

} // namespace lirabel::platform::ini
