// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProfileFile.h"

#include <functional>
#include <string>

namespace lirabel::platform {

// The file reads come from and the file writes go to. They differ while an old file is still
// read from where the program may no longer write; an empty path reads the defaults, or writes
// nothing.
struct ProfilePaths {
    std::string read;
    std::string write;
};

// The settings file as a private-profile INI file on disk. The paths are asked for again at every
// read and write. Writes replace the file atomically (a new file written and flushed, then renamed
// over the old), so a crash or a full disk never leaves it half written. A symbolic link is
// followed and its target replaced, so the link stays a link; a file the user may not write
// (a settings file locked with chmod a-w) is left as it is. The first write to a file that does
// not exist yet starts from the text of the file read, so no line of it is lost on the way.
class IniProfileFile final : public ProfileFile {
public:
    explicit IniProfileFile(std::function<std::string()> path);
    explicit IniProfileFile(std::function<ProfilePaths()> paths);

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback) override;
    void writeString(const std::string& section, const std::string& key, const std::string& value) override;

private:
    std::function<ProfilePaths()> paths_;
};

} // namespace lirabel::platform
