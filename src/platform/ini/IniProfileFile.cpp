// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/IniProfileFile.h"

#include "platform/ini/IniDocument.h"
#include "platform/ini/IniText.h"
#include "platform/ini/ProfileDisk.h"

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
            const ini::FileText file = ini::readFileText(path);
            if (file.state != ini::FileText::State::ok) return fallback;
            return ini::lookup(file.text, section, key).value_or(fallback);
        }
        if (!reading_ || reading_->path != path) {
            reading_.reset();
            ini::FileText file = ini::readFileText(path);
            const bool usable = file.state == ini::FileText::State::ok;
            reading_ = std::make_unique<Reading>(Reading{path, usable, ini::Document(std::move(file.text))});
        }
        if (!reading_->usable) return fallback;
        return reading_->document.lookup(section, key).value_or(fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

std::unique_ptr<IniProfileFile::Writing> IniProfileFile::startWriting() const {
    auto w = std::make_unique<Writing>();
    const ProfilePaths paths = paths_();
    if (paths.write.empty()) return w;
    // The file itself, not a link to it: the link stays, its target gets the new text.
    w->path = ini::followLinks(paths.write);
    w->throughLink = w->path != paths.write;
    ini::FileText file = ini::readFileText(w->path);
    // A file that cannot be read cannot be rewritten without losing what it holds, and one the
    // user may not write has been locked on purpose. A file with no write bit at all (chmod a-w)
    // is locked for root too, whom the permission check lets through.
    if (file.state == ini::FileText::State::unusable) return w;
    const bool locked = (file.mode & 0222) == 0 || !ini::writableByUser(w->path);
    if (file.state == ini::FileText::State::ok && locked) return w;
    w->state = file.state;
    w->mode = file.state == ini::FileText::State::ok ? file.mode : 0644;
    if (file.state == ini::FileText::State::missing && !paths.read.empty() && paths.read != paths.write) {
        ini::FileText old = ini::readFileText(paths.read);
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
        if (missing) ini::makeParentFolders(w->path);
        // A linked-in file whose folder is closed to us cannot be replaced, only overwritten.
        if (!missing && w->throughLink && !ini::writableByUser(ini::folderOf(w->path))) {
            ini::rewriteInPlace(w->path, w->document.text());
            return;
        }
        ini::replaceFileAtomically(w->path, w->document.text(), w->mode);
    } catch (const std::exception&) {
    }
}

} // namespace lirabel::platform
