// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/IniProfileFile.h"

#include "platform/ini/IniDocument.h"
#include "platform/ini/IniText.h"
#include "platform/ini/ProfileDisk.h"

#include <cstdio>
#include <exception>

namespace lirabel::platform {

struct IniProfileFile::Reading {
    std::string path;
    bool usable = false;
    ini::Document document;
};

struct IniProfileFile::Writing {
    bool dropped = true; // nothing may or can be written: every write is left out
    std::string path;    // the file itself, every link followed
    bool throughLink = false;
    ini::FileText::State state = ini::FileText::State::missing;
    mode_t mode = 0644;
    bool applied = false; // some write could be stored
    ini::Document document;
};

IniProfileFile::IniProfileFile(std::function<std::string()> path)
    : paths_([path = std::move(path)] {
          std::string p = path();
          return ProfilePaths{p, p};
      }) {}

IniProfileFile::IniProfileFile(std::function<ProfilePaths()> paths) : paths_(std::move(paths)) {}

IniProfileFile::~IniProfileFile() {
    store();
}

std::string IniProfileFile::readString(const std::string& section, const std::string& key,
                                       const std::string& fallback) {
    // Start-up must go on whatever is on disk, so nothing may escape, not even a failed allocation.
    try {
        if (writing_) {
            store();
            reading_.reset();
        }
        const std::string path = paths_().read;
        if (path.empty()) return fallback;
        if (batches_ == 0) {
            const ini::FileText file = readUsable(path);
            if (file.state != ini::FileText::State::ok) return fallback;
            return ini::lookup(file.text, section, key).value_or(fallback);
        }
        if (!reading_ || reading_->path != path) {
            reading_.reset();
            ini::FileText file = readUsable(path);
            const bool usable = file.state == ini::FileText::State::ok;
            reading_ = std::make_unique<Reading>(Reading{path, usable, ini::Document(std::move(file.text))});
        }
        if (!reading_->usable) return fallback;
        return reading_->document.lookup(section, key).value_or(fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

void IniProfileFile::tellOnce(const std::string& path, const std::string& why) {
    if (told_.count(path) != 0) return;
    told_.insert(path);
    std::fprintf(stderr, "lirabel: %s is neither read nor written: %s\n", path.c_str(), why.c_str());
}

ini::FileText IniProfileFile::readUsable(const std::string& path) {
    const ini::ResolvedPath resolved = ini::resolveLinks(path);
    if (!resolved.refused.empty()) {
        tellOnce(path, resolved.refused);
        return ini::FileText{ini::FileText::State::unusable, {}, 0};
    }
    return ini::readFileText(resolved.path);
}

std::unique_ptr<IniProfileFile::Writing> IniProfileFile::startWriting() {
    auto w = std::make_unique<Writing>();
    const ProfilePaths paths = paths_();
    if (paths.write.empty()) return w;
    // The file itself, not a link to it: the link stays, its target gets the new text.
    const ini::ResolvedPath resolved = ini::resolveLinks(paths.write);
    if (!resolved.refused.empty()) {
        tellOnce(paths.write, resolved.refused);
        return w;
    }
    w->path = resolved.path;
    w->throughLink = resolved.throughLink;
    ini::FileText file = ini::readFileText(w->path);
    // A file that cannot be read cannot be rewritten without losing what it holds, and one the
    // user may not write has been locked on purpose. A file with no write bit at all (chmod a-w)
    // is locked for root too, whom the permission check lets through.
    if (file.state == ini::FileText::State::unusable) return w;
    const bool locked = (file.mode & 0222) == 0 || !ini::writableByUser(w->path);
    if (file.state == ini::FileText::State::ok && locked) return w;
    // A link whose target is not there yet makes it only in a folder of the user's own that
    // exists: where the link points is someone's choice, and it may not be ours.
    if (file.state == ini::FileText::State::missing && w->throughLink &&
        !ini::ownFolder(ini::folderOf(w->path))) {
        tellOnce(paths.write, "its link points into a folder that is missing or not the user's own");
        return w;
    }
    w->state = file.state;
    w->mode = file.state == ini::FileText::State::ok ? file.mode : 0644;
    if (file.state == ini::FileText::State::missing && !paths.read.empty() && paths.read != paths.write) {
        ini::FileText old = readUsable(paths.read);
        if (old.state == ini::FileText::State::ok) file.text = std::move(old.text);
    }
    w->document = ini::Document(std::move(file.text));
    w->dropped = false;
    return w;
}

void IniProfileFile::writeString(const std::string& section, const std::string& key,
                                 const std::string& value) {
    try {
        if (!writing_) writing_ = startWriting();
        if (!writing_->dropped && writing_->document.write(section, key, value)) writing_->applied = true;
    } catch (const std::exception&) {
        // Like the profile writer, a write that cannot be made changes nothing and says nothing;
        // the writes held before it are stored all the same.
    }
    if (batches_ == 0) store();
}

void IniProfileFile::beginBatch() {
    ++batches_;
}

void IniProfileFile::endBatch() {
    if (batches_ == 0 || --batches_ > 0) return;
    store();
    reading_.reset();
}

void IniProfileFile::store() noexcept {
    const std::unique_ptr<Writing> w = std::move(writing_);
    if (!w || w->dropped || !w->applied) return;
    const bool missing = w->state == ini::FileText::State::missing;
    if (!missing && !w->document.changed()) return;
    try {
        // The folders of the user's own file are made; a link's target was checked to have one.
        if (missing && !w->throughLink) ini::makeParentFolders(w->path);
        // A file whose folder is closed to us (a read-only folder, a file linked in from one)
        // cannot be replaced, only overwritten.
        if (!missing && !ini::writableByUser(ini::folderOf(w->path))) {
            ini::rewriteInPlace(w->path, w->document.text());
            return;
        }
        ini::replaceFileAtomically(w->path, w->document.text(), w->mode);
    } catch (const std::exception&) {
    }
}

} // namespace lirabel::platform
