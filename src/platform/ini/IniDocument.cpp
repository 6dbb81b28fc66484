// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/IniDocument.h"

#include "platform/ini/IniText.h"

#include <cstring>

namespace lirabel::platform::ini {

Document::Document(std::string text) : text_(std::move(text)) {
    // A header is a line whose first non-blank character is '['; every other line is read only
    // when a section of its name is asked for.
    const char* data = text_.data();
    const std::size_t size = text_.size();
    for (std::size_t pos = firstLineBegin(text_); pos < size;) {
        std::size_t at = pos;
        while (at < size && (data[at] == ' ' || data[at] == '\t')) ++at;
        if (at < size && data[at] == '[') headers_.push_back(pos);
        const void* lf = std::memchr(data + pos, '\n', size - pos);
        pos = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1 : size;
    }
}

std::size_t Document::sectionEnd(std::size_t header) const {
    return header + 1 < headers_.size() ? headers_[header + 1] : text_.size();
}

std::optional<std::string> Document::lookup(std::string_view section, std::string_view key) const {
    for (std::size_t h = 0; h < headers_.size(); ++h) {
        const Line head = lineAt(text_, headers_[h]);
        if (!sameName(head.name, section)) continue;
        for (std::size_t pos = head.next; pos < sectionEnd(h);) {
            const Line line = lineAt(text_, pos);
            if (line.kind == Line::Kind::key && sameName(line.name, key)) return std::string(line.value);
            pos = line.next;
        }
    }
    return std::nullopt;
}

bool Document::write(std::string_view section, std::string_view key, std::string_view value) {
    if (!storableSection(section) || !storableKey(key) || !storableValue(value)) return false;
    const std::string entry = std::string(key) + "=" + std::string(value);

    // The same search as planWrite: the first matching key of the matching sections replaced,
    // else the key added after the last key of the first matching section.
    std::optional<Edit> edit;
    std::optional<Line> anchor;
    for (std::size_t h = 0; h < headers_.size() && !edit; ++h) {
        const Line head = lineAt(text_, headers_[h]);
        if (!sameName(head.name, section)) continue;
        const bool first = !anchor;
        if (first) anchor = head;
        for (std::size_t pos = head.next; pos < sectionEnd(h);) {
            const Line line = lineAt(text_, pos);
            if (line.kind == Line::Kind::key) {
                if (sameName(line.name, key)) {
                    edit = Edit{line.valueBegin, line.end - line.valueBegin, std::string(value)};
                    break;
                }
                if (first) anchor = line;
            }
            pos = line.next;
        }
    }

    std::optional<std::size_t> newHeader; // where an added section's header line begins
    if (!edit) {
        const std::string eol(lineEnding(text_));
        const std::string ending = !text_.empty() && text_.back() == '\r' ? "\n" : eol;
        if (anchor) {
            edit = anchor->terminated ? Edit{anchor->next, 0, entry + eol}
                                      : Edit{text_.size(), 0, ending + entry};
        } else {
            std::string added = text_.empty() || text_.back() == '\n' ? "" : ending;
            newHeader = text_.size() + added.size();
            added.append("[").append(section).append("]").append(eol).append(entry).append(eol);
            edit = Edit{text_.size(), 0, std::move(added)};
        }
    }

    if (std::string_view(text_).substr(edit->at, edit->erase) == edit->insert) return true;
    const std::ptrdiff_t shift =
        static_cast<std::ptrdiff_t>(edit->insert.size()) - static_cast<std::ptrdiff_t>(edit->erase);
    text_.replace(edit->at, edit->erase, edit->insert);
    // Edits never span a line ending: headers at or after the edit move with the text after it.
    for (std::size_t& header : headers_)
        if (header >= edit->at)
            header = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(header) + shift);
    if (newHeader) headers_.push_back(*newHeader);
    changed_ = true;
    return true;
}

} // namespace lirabel::platform::ini
