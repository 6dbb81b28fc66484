// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/IniText.h"

namespace lirabel::platform::ini {
namespace {

// Reads INI text as a list of tagged lines and turns a write into one small edit. lineAt cuts a
// line and has classify tag it, and splitLines repeats that from behind the byte-order mark to the
// end. lookup and planWrite both walk that list, so they settle on the same line for a key.
// planWrite only works out positions, applyEdit builds the new text, and replace chains the two.
// The names and values in a Line are views into the caller's text, which must outlive them.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Independent of the locale; bytes outside A-Z, including those of UTF-8 letters, pass through and
// must match exactly.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The size check keeps a lone quote from counting as both ends.
bool quoted(std::string_view s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

bool oneLine(std::string_view s) {
    return s.find_first_of("\r\n") == std::string_view::npos;
}

bool trimmedAlready(std::string_view s) {
    return trim(s).size() == s.size();
}

// Sorts one line's content into header, key or other.
void classify(std::string_view text, Line& line) {
    const std::string_view content = text.substr(line.begin, line.end - line.begin);
    const std::string_view body = trim(content);
    // Blank and comment lines keep the default kind, so ";a=1" is never taken for a key.
    if (body.empty() || body.front() == ';') return;
    if (body.front() == '[') {
        std::string_view name = body.substr(1);
        if (const auto close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
        line.kind = Line::Kind::section;
        line.name = trim(name);
        return;
    }
    // Searched in content, not in the trimmed body, so that offsets still count from line.begin.
    const auto eq = content.find('=');
    if (eq == std::string_view::npos) return;
    line.kind = Line::Kind::key;
    line.name = trim(content.substr(0, eq));
    // For "k =  v" starting at byte 10, eq is 2 and v moves from 3 to 5, so valueBegin is 15. It
    // stays in front of an opening quote, which lets a replacement overwrite the quotes too.
    std::size_t v = eq + 1;
    while (v < content.size() && blank(content[v])) ++v;
    line.valueBegin = line.begin + v;
    std::string_view value = trim(content.substr(v));
    // The profile reader hands back a quoted value without its quotes.
    if (quoted(value)) value = value.substr(1, value.size() - 2);
    line.value = value;
}

} // namespace

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

std::size_t firstLineBegin(std::string_view text) {
    return text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
}

Line lineAt(std::string_view text, std::size_t pos) {
    Line line;
    line.begin = pos;
    const auto lf = text.find('\n', pos);
    line.terminated = lf != std::string_view::npos;
    const std::size_t stop = line.terminated ? lf : text.size();
    // For "a=1\r\n" at 0, stop is 4, end 3 and next 5. The stop > pos test keeps an empty line
    // from looking at the byte before its own start.
    line.end = stop > pos && text[stop - 1] == '\r' ? stop - 1 : stop;
    line.next = line.terminated ? lf + 1 : text.size();
    classify(text, line);
    return line;
}

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    // next always lies past pos, so the loop ends; a final LF adds no empty line after it.
    for (std::size_t pos = firstLineBegin(text); pos < text.size();) {
        lines.push_back(lineAt(text, pos));
        pos = lines.back().next;
    }
    return lines;
}

std::string_view lineEnding(std::string_view text) {
    const auto lf = text.find('\n');
    return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

std::optional<std::string> lookup(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = false;
    for (const Line& line : splitLines(text)) {
        if (line.kind == Line::Kind::section) {
            // Reassigned at each header, so a section that appears twice is searched in both
            // places.
            inSection = sameName(line.name, section);
        } else if (inSection && line.kind == Line::Kind::key && sameName(line.name, key)) {
            return std::string(line.value);
        }
    }
    return std::nullopt;
}

// A ']' would cut the name short on reading: "a]b" would come back as "a".
bool storableSection(std::string_view section) {
    return !section.empty() && oneLine(section) && trimmedAlready(section) &&
           section.find(']') == std::string_view::npos;
}

bool storableKey(std::string_view key) {
    return !key.empty() && oneLine(key) && trimmedAlready(key) && key.find('=') == std::string_view::npos &&
           key.front() != '[' && key.front() != ';';
}

// An empty value passes; a quoted one does not, since reading would strip its quotes.
bool storableValue(std::string_view value) {
    return oneLine(value) && trimmedAlready(value) && !quoted(value);
}

std::optional<Edit> planWrite(std::string_view text, std::string_view section, std::string_view key,
                              std::string_view value) {
    if (!storableSection(section) || !storableKey(key) || !storableValue(value)) return std::nullopt;
    const std::vector<Line> lines = splitLines(text);
    const std::string eol(lineEnding(text));
    const std::string entry = std::string(key) + "=" + std::string(value);

    bool inSection = false;
    bool inFirstSection = false;
    bool seenSection = false;
    const Line* anchor = nullptr; // last key line of the first matching section, or its header
    for (const Line& line : lines) {
        if (line.kind == Line::Kind::section) {
            inSection = sameName(line.name, section);
            // Tested before seenSection is updated, so it holds for the first matching section
            // only. Later duplicates are still searched for the key but never move the anchor.
            inFirstSection = inSection && !seenSection;
            if (inFirstSection) anchor = &line;
            seenSection = seenSection || inSection;
        } else if (inSection && line.kind == Line::Kind::key) {
            if (sameName(line.name, key))
                return Edit{line.valueBegin, line.end - line.valueBegin, std::string(value)};
            if (inFirstSection) anchor = &line;
        }
    }

    // A last line without its LF gets one first; a CR left at the very end is half of a CRLF.
    const std::string ending = !text.empty() && text.back() == '\r' ? "\n" : eol;
    if (anchor) {
        // Right after the section's last key, so blank lines and comments that lead into the
        // next section stay with it.
        if (anchor->terminated) return Edit{anchor->next, 0, entry + eol};
        // An unterminated anchor is the last line, so the entry goes at the very end and the text
        // still has no final line ending: "[a]\nx=1" becomes "[a]\nx=1\ny=2".
        return Edit{text.size(), 0, ending + entry};
    }
    std::string added = text.empty() || text.back() == '\n' ? "" : ending;
    added.append("[").append(section).append("]").append(eol).append(entry).append(eol);
    return Edit{text.size(), 0, std::move(added)};
}

// Needs at + erase to lie within text, and the edit must have been planned on this same text, as
// its offsets mean nothing in another.
std::string applyEdit(std::string_view text, const Edit& edit) {
    std::string result;
    result.reserve(text.size() - edit.erase + edit.insert.size());
    result.append(text.substr(0, edit.at));
    result.append(edit.insert);
    result.append(text.substr(edit.at + edit.erase));
    return result;
}

std::string replace(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value) {
    const auto edit = planWrite(text, section, key, value);
    return edit ? applyEdit(text, *edit) : std::string(text);
}

} // namespace lirabel::platform::ini
