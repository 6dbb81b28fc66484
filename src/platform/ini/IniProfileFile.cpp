// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/IniProfileFile.h"

#include "platform/ini/IniText.h"
#include "platform/ini/ProfileDisk.h"

#include <exception>

namespace lirabel::platform {

IniProfileFile::IniProfileFile(std::function<std::string()> path)
    : paths_([path = std::move(path)] {
          std::string p = path();
          return ProfilePaths{p, p};
      }) {}

IniProfileFile::IniProfileFile(std::function<ProfilePaths()> paths) : paths_(std::move(paths)) {}

std::string IniProfileFile::readString(const std::string& section, const std::string& key,
                                       const std::string& fallback) {
    // Start-up must go on whatever is on disk, so nothing may escape, not even a failed allocation.
    try {
        const std::string path = paths_().read;
        if (path.empty()) return fallback;
        const ini::FileText file = ini::readFileText(path);
        if (file.state != ini::FileText::State::ok) return fallback;
        return ini::lookup(file.text, section, key).value_or(fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

void IniProfileFile::writeString(const std::string& section, const std::string& key,
                                 const std::string& value) {
    try {
        const ProfilePaths paths = paths_();
        if (paths.write.empty()) return;
        // The file itself, not a link to it: the link stays, its target gets the new text.
        const std::string path = ini::followLinks(paths.write);
        const ini::FileText file = ini::readFileText(path);
        // A file that cannot be read cannot be rewritten without losing what it holds, and one
        // the user may not write has been locked on purpose. A file with no write bit at all
        // (chmod a-w) is locked for root too, whom the permission check lets through.
        if (file.state == ini::FileText::State::unusable) return;
        const bool locked = (file.mode & 0222) == 0 || !ini::writableByUser(path);
        if (file.state == ini::FileText::State::ok && locked) return;
        std::string base = file.text;
        if (file.state == ini::FileText::State::missing && !paths.read.empty() && paths.read != paths.write) {
            const ini::FileText old = ini::readFileText(paths.read);
            if (old.state == ini::FileText::State::ok) base = old.text;
        }
        const auto edit = ini::planWrite(base, section, key, value);
        if (!edit) return;
        const std::string text = ini::applyEdit(base, *edit);
        if (file.state == ini::FileText::State::ok && text == file.text) return;
        if (file.state == ini::FileText::State::missing) ini::makeParentFolders(path);
        ini::replaceFileAtomically(path, text, file.state == ini::FileText::State::ok ? file.mode : 0644);
    } catch (const std::exception&) {
        // Like the profile writer, a write that cannot be made changes nothing and says nothing.
    }
}

} // namespace lirabel::platform
