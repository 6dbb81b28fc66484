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

    // Between these two, the reads and writes belong together (a start's Load, a close's
    // Unload): the file may be read once for all of them, and the writes stored in one go at the
    // end. The result is the same as with each call on its own. Batches nest; the outermost end
    // counts. Use ProfileBatch rather than calling them directly.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};

// A batch for as long as this lives.
class ProfileBatch {
public:
    explicit ProfileBatch(ProfileFile& profile) : profile_(profile) { profile_.beginBatch(); }
    ~ProfileBatch() { profile_.endBatch(); }
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;

private:
    ProfileFile& profile_;
};

} // namespace lirabel::platform
