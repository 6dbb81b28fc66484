// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One settings text read once for many lookups and writes, by the rules of IniText.h: a lookup or
// a write gives exactly what lookup or replace would give on the text as it stands, while the
// text is scanned only once, when the document is made. Only the section headers are indexed;
// a lookup or a write reads the lines of the sections of its name alone, so a large damaged file
// (a few headers among megabytes of junk) costs little more than a clean one, and the index is at
// most one offset for each header line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lirabel::platform::ini {

class Document {
public:
    explicit Document(std::string text = {});

    const std::string& text() const { return text_; }

    std::optional<std::string> lookup(std::string_view section, std::string_view key) const;

    // Stores value under section/key as replace does. False when it cannot be stored (the text
    // unchanged); true otherwise, even when the key held that value already.
    bool write(std::string_view section, std::string_view key, std::string_view value);

    // Some write changed a byte since the document was made.
    bool changed() const { return changed_; }

private:
    std::size_t sectionEnd(std::size_t header) const;

    std::string text_;
    std::vector<std::size_t> headers_; // where each section header line begins, in order
    bool changed_ = false;
};

} // namespace lirabel::platform::ini
