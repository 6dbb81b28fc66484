// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file operations under the INI profile file: read a whole file, and replace one atomically.
// POSIX only; nothing here throws or reports an error beyond its result.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace lirabel::platform::ini {

struct FileText {
    enum class State { ok, missing, unusable };
    State state = State::missing;
    std::string text;
    mode_t mode = 0644; // permission bits of the file read
};

// The whole file. `unusable` for anything that is not a regular file we can read (a folder, a
// pipe, no permission): its content is unknown, so it must not be rewritten either.
FileText readFileText(const std::string& path);

// The file a path names once every symbolic link on the way to it is followed: a link's target
// read relative to the link's own folder, the chain cut off after 40 links as the kernel does. A
// link whose target does not exist yet gives that target, so a write creates it there.
//
// A link is followed only where the kernel's protected-symlinks rule would follow it: in a folder
// that everyone may write and that has the sticky bit (/tmp, a shared folder), only a link owned
// by the user or by the folder's owner. Anyone else's link there could point us at any file of
// ours; such a path is `refused`, with the reason, and must be neither read nor written.
struct ResolvedPath {
    std::string path;         // the file itself
    bool throughLink = false; // at least one link was followed
    std::string refused;      // why the path may not be used; empty when it may
};
ResolvedPath resolveLinks(const std::string& path);

// The folder exists and belongs to the user: the only place a link's missing target may be made.
bool ownFolder(const std::string& folder);

// The user may write the file (the permission check of the real user, as a shell's test -w).
bool writableByUser(const std::string& path);

// Creates the folders leading to path that are missing, each readable by its owner only.
void makeParentFolders(const std::string& path);

// Writes text to a new file beside path (unique name, created exclusively, given mode), flushes
// it to disk and renames it over path. On any failure the new file is removed and path is left as
// it was. A symbolic link at path is itself replaced (resolveLinks first to replace its target).
bool replaceFileAtomically(const std::string& path, std::string_view text, mode_t mode);

// The folder path lies in ("." for a bare name).
std::string folderOf(const std::string& path);

// Writes text over the regular file at path, in place: for a file that cannot be replaced
// because its folder may not be written. The room for the new text is claimed first, so a full
// disk leaves the file as it was; a crash during the write itself may leave it part old, part
// new. Flushed to disk before it returns.
bool rewriteInPlace(const std::string& path, std::string_view text);

} // namespace lirabel::platform::ini
