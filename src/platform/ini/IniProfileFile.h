// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProfileFile.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace lirabel::platform {

namespace ini {
struct FileText;
}

// The file reads come from and the file writes go to. They differ while an old file is still
// read from where the program may no longer write; an empty path reads the defaults, or writes
// nothing.
struct ProfilePaths {
    std::string read;
    std::string write;
};

// The settings file as a private-profile INI file on disk. The paths are asked for again at every
// read and write, and at the first read and the first write of a batch. Writes replace the file
// atomically (a new file written and flushed, then renamed over the old), so a crash or a full
// disk never leaves it half written. A symbolic link is followed and its target replaced, so the
// link stays a link; a file whose folder the user may not write (a read-only folder, a file linked
// in from one) is written in place instead, in one write of the whole text, then cut to its
// length. Links are followed as the kernel's protected-symlinks rule would follow them: another
// user's link in a shared sticky folder makes the file neither read nor written (the defaults
// apply), said once on stderr, and a link's missing target is made only in an existing folder the
// user owns. A file the user may not write
// (a settings file locked with chmod a-w) is left as it is. The first write to a file that does
// not exist yet starts from the text of the file read, so no line of it is lost on the way.
//
// Outside a batch each call reads the whole file, and each write rewrites it. In a batch the file
// is read and parsed once for every read, and the writes are held and stored in one rewrite (one
// flush) at its end; a read after a write in the same batch stores the writes first, so reads
// always see them. Whatever the size of the file, a start and a close then cost one reading and
// one writing of it.
class IniProfileFile final : public ProfileFile {
public:
    explicit IniProfileFile(std::function<std::string()> path);
    explicit IniProfileFile(std::function<ProfilePaths()> paths);
    ~IniProfileFile() override;

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback) override;
    void writeString(const std::string& section, const std::string& key, const std::string& value) override;
    void beginBatch() override;
    void endBatch() override;

private:
    struct Reading;
    struct Writing;
    std::unique_ptr<Writing> startWriting();
    // The file at path, its links followed by the rule above.
    ini::FileText readUsable(const std::string& path);
    // Why a settings path is left alone, on stderr once for the run.
    void tellOnce(const std::string& path, const std::string& why);
    void store() noexcept;

    std::function<ProfilePaths()> paths_;
    int batches_ = 0;
    std::unique_ptr<Reading> reading_; // the file read in this batch
    std::unique_ptr<Writing> writing_; // the writes held in this batch
    std::set<std::string> told_;       // the paths whose refusal stderr has been told
};

} // namespace lirabel::platform
