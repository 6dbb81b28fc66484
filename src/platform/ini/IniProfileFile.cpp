// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/IniProfileFile.h"

#include "platform/ini/IniText.h"
#include "platform/ini/ProfileDisk.h"

#include <exception>

namespace lirabel::platform {

IniProfileFile::IniProfileFile(std::function<std::string()> path) : path_(std::move(path)) {}

std::string IniProfileFile::readString(const std::string& section, const std::string& key,
                                       const std::string& fallback) {
    // Start-up must go on whatever is on disk, so nothing may escape, not even a failed allocation.
    try {
        const std::string path = path_();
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
        const std::string path = path_();
        if (path.empty()) return;
        const ini::FileText file = ini::readFileText(path);
        // A file that cannot be read cannot be rewritten without losing what it holds.
        if (file.state == ini::FileText::State::unusable) return;
        const auto edit = ini::planWrite(file.text, section, key, value);
        if (!edit) return;
        const std::string text = ini::applyEdit(file.text, *edit);
        if (file.state == ini::FileText::State::ok && text == file.text) return;
        if (file.state == ini::FileText::State::missing) ini::makeParentFolders(path);
        ini::replaceFileAtomically(path, text, file.state == ini::FileText::State::ok ? file.mode : 0644);
    } catch (const std::exception&) {
        // Like the profile writer, a write that cannot be made changes nothing and says nothing.
    }
}

} // namespace lirabel::platform
