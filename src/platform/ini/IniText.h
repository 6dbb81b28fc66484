// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// INI text as the private-profile functions see it, without any disk: find a key's value, and
// work out the one edit that stores a key while every other byte stays as it was.
//
// The reading rules, shared by lookup and write so that they always agree on which line a key is:
// - lines end at LF; a CR just before the LF (or at the very end of the text) belongs to the line
//   ending; a UTF-8 byte-order mark at the start is skipped;
// - a line whose first non-blank character is '[' starts a section, named by the text up to the
//   first ']' (or the line's end), blanks around it trimmed;
// - a line whose first non-blank character is ';' is a comment;
// - any other line with '=' is a key: the name before the first '=' and the value after it, each
//   trimmed of spaces and tabs; a value in double quotes loses the quotes;
// - every other line is kept and ignored, and keys before the first section belong to none;
// - names match in any ASCII letter case; the first matching key of the first matching
//   sections, in file order, is the one read and replaced.
// Cost: each call scans the whole text once; settings files are a few hundred bytes. IniDocument
// reads a text once for many lookups and writes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lirabel::platform::ini {

struct Line {
    enum class Kind { other, section, key };
    Kind kind = Kind::other;
    std::size_t begin = 0;      // first byte of the line
    std::size_t end = 0;        // end of its content, before the line ending
    std::size_t next = 0;       // first byte of the next line
    bool terminated = false;    // ends with LF
    std::string_view name;      // section or key name, trimmed
    std::string_view value;     // key lines: trimmed, quotes removed
    std::size_t valueBegin = 0; // key lines: where the text after '=' and its blanks begins
};

// The lines of the text, in order.
std::vector<Line> splitLines(std::string_view text);

// Where the text's first line begins: after a byte-order mark, else at 0.
std::size_t firstLineBegin(std::string_view text);

// The one line that begins at pos (pos < text.size()), as splitLines reads it.
Line lineAt(std::string_view text, std::size_t pos);

// Names compared in any ASCII letter case, as the profile functions compare them.
bool sameName(std::string_view a, std::string_view b);

// Line ending the file already uses (by its first line), LF for a file without one.
std::string_view lineEnding(std::string_view text);

// The value of key in section, or nothing when the section or the key is missing.
std::optional<std::string> lookup(std::string_view text, std::string_view section, std::string_view key);

// What can be written so that reading it back gives exactly the same: one line each, no
// surrounding blanks, nothing the reader would take for another kind of line.
bool storableSection(std::string_view section);
bool storableKey(std::string_view key);
bool storableValue(std::string_view value);

// One change to the text: erase `erase` bytes at `at`, then insert `insert` there. The erased
// bytes never span a line ending, so every other line is left exactly as it was.
struct Edit {
    std::size_t at = 0;
    std::size_t erase = 0;
    std::string insert;
};

// The edit that stores value under section/key: an existing key's value replaced in place, a
// missing key added after the last key of its section, a missing section appended at the end.
// Nothing when the names or the value cannot be stored.
std::optional<Edit> planWrite(std::string_view text, std::string_view section, std::string_view key,
                              std::string_view value);

std::string applyEdit(std::string_view text, const Edit& edit);

// planWrite applied; the text unchanged when nothing can be stored.
std::string replace(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value);

} // namespace lirabel::platform::ini
