// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace lirabel::platform {

// Private-profile access to one INI file: names match in any letter case, and a write replaces
// one key in place (adding the key or section when missing) and leaves every other line alone.
// Failures are silent: a read that cannot be made yields the default, a write that cannot be
// made changes nothing on disk.
class ProfileFile {
public:
    virtual ~ProfileFile() = default;
    virtual std::string readString(const std::string& section, const std::string& key,
                                   const std::string& fallback) = 0;
    virtual void writeString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
};

} // namespace lirabel::platform
