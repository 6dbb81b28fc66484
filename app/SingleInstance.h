// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace lirabel {

// One window per user session, so that two windows never write over each other's choices in the
// settings file. The first start holds a lock in the user's private runtime folder (flock, which
// the kernel lets go when the process ends, a crash included) and listens on a socket beside it;
// a later start asks the first to bring its window to the front and then ends. A socket or lock
// file left behind by a crash never blocks a start: the lock is free again, and the socket is
// replaced by the next first start.
class SingleInstance {
public:
    enum class Outcome {
        first,    // this start runs the window
        answered, // another start runs it and has brought its window to the front
        noAnswer, // another start holds the lock but did not answer in time
    };

    // folder: where the lock and the socket live; empty runs without the check (every start first).
    explicit SingleInstance(std::string folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock or asks the one who holds it. A first start's socket answers once the
    // application runs its event loop; until then a later start waits for it, up to a few seconds.
    // A first start that is closing its window lets the later one wait for the lock instead.
    Outcome claim();

    // $XDG_RUNTIME_DIR when it is a folder of this user's that nobody else may enter; else a
    // folder of that kind made under /tmp for this user (lirabel-UID, mode 0700); empty when
    // neither can be had.
    static std::string privateRuntimeFolder();

private:
    bool tryLock();
    void listen();
    static void attachToApplication();

    std::string folder_;
    int lock_ = -1;
    int server_ = -1;
};

} // namespace lirabel
