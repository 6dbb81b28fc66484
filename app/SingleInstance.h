// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OwnedLock.h"

#include <memory>
#include <string>

namespace lirabel {

// One window per user session, and one per settings file, so that two windows never write over
// each other's choices. The first start holds a lock in the user's private runtime folder and
// another beside the settings file (OwnedLock), and listens on a socket in the runtime folder; a
// later start asks the holder to bring its window to the front and then ends.
//
// The rule trusts a window that answers, never a lock alone. The socket is answered on a thread
// of its own, so a start-up still building its window says at once that it is alive, and the
// window's thread never waits on a peer. A holder that does not answer within a second (no
// socket, refused, or silent: a stopped process, or a lock held by a program that is no window),
// or that says it is alive but shows no window within a few seconds, is taken over: the new start
// puts its own lock files in place, replaces the socket, runs its window and says so on stderr.
// The window taken over, should it go on later, finds that it no longer owns the settings file
// and leaves it to the newer window: it writes nothing at its close.
class SingleInstance {
public:
    enum class Outcome {
        first,    // this start runs the window
        answered, // another start runs it and has brought its window to the front
    };

    // folder: where the session's lock and the socket live, empty for none; settingsLock: the
    // lock file of the settings file (settingsLockPath), empty for none.
    SingleInstance(std::string folder, std::string settingsLock);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the locks, or asks the one who holds them; at most a second while nobody answers,
    // a few seconds while a start that answered is still building its window.
    Outcome claim();

    // This start still owns the settings file: no newer window has taken it over.
    bool ownsSettings() const;

    // $XDG_RUNTIME_DIR when it is a folder of this user's that nobody else may enter; else a
    // folder of that kind made under /tmp for this user (lirabel-UID, mode 0700); else, where
    // somebody else holds that name, one in the user's cache folder ($XDG_CACHE_HOME or
    // ~/.cache, then lirabel, mode 0700); empty when none can be had.
    static std::string privateRuntimeFolder();
    // The same choice among the given places (temporary stands for /tmp).
    static std::string privateRuntimeFolderAmong(const std::string& runtimeDir, const std::string& temporary,
                                                 const std::string& cacheHome, const std::string& home);

    // The lock file of the settings file settingsFile: beside the file the link leads to, in a
    // folder the user owns and may write (.NAME.lock); else in runtimeFolder, named after that
    // resolved path. Empty when there is no file to guard or no place for its lock.
    static std::string settingsLockPath(const std::string& settingsFile, const std::string& runtimeFolder);

    class Listener;

private:
    void listen();

    std::string folder_;
    OwnedLock session_;
    OwnedLock settings_;
    bool guardsSettings_;
    std::unique_ptr<Listener> listener_;
};

} // namespace lirabel
