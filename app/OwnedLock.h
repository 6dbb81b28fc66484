// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace lirabel {

// A lock file whose holder is whoever holds flock on the file that lies at its path. A later
// start that finds the holder gone silent takes over by putting a new file of its own, already
// locked, in its place; the one it took over from still holds its old file, and learns from
// owned() that it is no longer the holder. The kernel lets the flock go when the process ends, a
// crash included, and the file is opened close-on-exec, so a child started from us could never
// keep it past its exec.
//
// The holder leaves a line in the file (the path of its socket) for a later start to read.
class OwnedLock {
public:
    explicit OwnedLock(std::string path);
    ~OwnedLock();
    OwnedLock(const OwnedLock&) = delete;
    OwnedLock& operator=(const OwnedLock&) = delete;

    // Locks the file at the path (made if missing). False while another holds it, or when no
    // lock file of this user's can be had there.
    bool tryTake();

    // Puts a new locked file in place of the one at the path, whoever holds that. False when it
    // cannot be made, or when another start took over in the same moment and its file lies there.
    bool takeOver();

    // We hold the lock and our file still lies at the path.
    bool owned() const;

    // Leaves text as the file's whole content.
    void record(std::string_view text);

    // The line the holder of the lock at path left; empty unless that is a plain file of this
    // user's with a sensible line in it.
    static std::string recorded(const std::string& path);

    const std::string& path() const { return path_; }

private:
    void release();

    std::string path_;
    int fd_ = -1;
};

} // namespace lirabel
