// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as settings text, with a section, key and value taken from the input (or a key picked
// from the text itself, so existing lines get replaced): reading and writing never fail, a stored
// value reads back as written, every other key keeps its value, and the edit stays on one line.
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace ini = lirabel::platform::ini;
using ini::Line;

namespace {

void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "INI property broken: %s\n", what);
    std::abort();
}

struct Entry {
    std::string section;
    std::string key;
};

std::vector<Entry> keysOf(std::string_view text) {
    std::vector<Entry> keys;
    std::string section;
    bool inAny = false;
    for (const Line& line : ini::splitLines(text)) {
        if (line.kind == Line::Kind::section) {
            section = line.name;
            inAny = true;
        } else if (line.kind == Line::Kind::key && inAny) {
            keys.push_back({section, std::string(line.name)});
        }
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto choice = in.ConsumeIntegral<std::uint16_t>();
    std::string section = in.ConsumeRandomLengthString(32);
    std::string key = in.ConsumeRandomLengthString(32);
    const std::string value = in.ConsumeRandomLengthString(64);
    const std::string text = in.ConsumeRemainingBytesAsString();

    const std::vector<Entry> keys = keysOf(text);
    if ((choice & 1) != 0 && !keys.empty()) {
        const Entry& picked = keys[(choice >> 1) % keys.size()];
        section = picked.section;
        key = picked.key;
    }

    // The document read once agrees with the text rules, for the write and the lookups after it.
    ini::Document document(text);
    require(document.lookup(section, key) == ini::lookup(text, section, key),
            "the document reads as the text");
    document.write(section, key, value);
    require(document.text() == ini::replace(text, section, key, value), "the document writes as the text");
    document.write(key, section, value);
    require(document.text() == ini::replace(ini::replace(text, section, key, value), key, section, value),
            "a second write to the document writes as the text");

    (void)ini::lookup(text, section, key);
    const auto edit = ini::planWrite(text, section, key, value);
    const bool storable = ini::storableSection(section) && ini::storableKey(key) && ini::storableValue(value);
    require(edit.has_value() == storable, "a write is refused exactly when it cannot be stored");
    if (!edit) {
        require(ini::replace(text, section, key, value) == text, "a refused write changes nothing");
        return 0;
    }

    require(edit->at <= text.size() && edit->erase <= text.size() - edit->at,
            "the edit lies inside the text");
    require(text.substr(edit->at, edit->erase).find('\n') == std::string::npos, "the edit stays on one line");
    const std::string after = ini::applyEdit(text, *edit);
    require(ini::lookup(after, section, key) == value, "the value written is the value read");
    for (const Entry& other : keys) {
        if (ini::sameName(other.section, section) && ini::sameName(other.key, key)) continue;
        require(ini::lookup(after, other.section, other.key) == ini::lookup(text, other.section, other.key),
                "every other key keeps its value");
    }
    require(ini::replace(after, section, key, value) == after,
            "writing the same value again changes nothing");
    return 0;
}
