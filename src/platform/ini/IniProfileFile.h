// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProfileFile.h"

#include <functional>
#include <string>

namespace lirabel::platform {

// The settings file as a private-profile INI file on disk. The path is asked for again at every
// read and write. Writes replace the file atomically (a new file written and flushed, then renamed
// over the old), so a crash or a full disk never leaves it half written.
class IniProfileFile final : public ProfileFile {
public:
    explicit IniProfileFile(std::function<std::string()> path);

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback) override;
    void writeString(const std::string& section, const std::string& key, const std::string& value) override;

private:
    std::function<std::string()> path_;
};

} // namespace lirabel::platform
