// SPDX-License-Identifier: GPL-3.0-or-later
// A document read once answers and changes exactly as the text functions do on the text as it
// stands, write after write, on texts whose line endings, marks and sections make the edits hard.
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace lirabel::platform::ini {
namespace {

struct Write {
    const char* section;
    const char* key;
    const char* value;
};

// A save's writes, and names that repeat, change case, go into new and existing sections, and
// cannot be stored.
const std::vector<Write> writes = {
    {"WinPos", "Left", "312"},  {"WinPos", "Top", "140"},   {"Config", "Option1", "4"},
    {"config", "OPTION1", "4"}, {"Config", "Check1", "0"},  {"Listen", "A4", "442"},
    {"winpos", "left", "-5"},   {"Config", "Bad=Key", "1"}, {"New[", "x", "1"},
    {"Config", "Check9", ""},   {"Listen", "A4", "440"},    {"Other", "x", "2"},
};

const std::array<std::string, 17> texts = {
    "",
    "\xEF\xBB\xBF",
    "\xEF\xBB\xBF[Config]\nOption1=2\n",
    "[Config]",
    "[Config]\r",
    "[Config]\r\nOption1=2\r\nCheck1=1",
    "Option1=7\n[Config]\nOption1=2\n",
    "[Config]\nOption1=2\n\n; comment\n[Other]\nx=1\n[CONFIG]\nCheck1=1\n",
    "[Config]\nOption1 = \"2\"  \nCheck1=1\r",
    "  [ Config ] trailing\n\tOption1\t=\t2\n",
    "no section here\nkey=value",
    "[WinPos]\nLeft=1\n[Config]\n[WinPos]\nTop=2\n",
    "\r\n\r\n[Config]\r\n",
    "[Config\nOption1=3\n",
    "\n\n\n",
    "[Listen]\nA4=440\n[Listen]\nMicrophone=1\n",
    std::string("[Config]\nOption1=2\x00junk\n\xff\xfe[\n", 28),
};

TEST(IniDocument, EveryWriteAndLookupMatchesTheTextRulesOnTheTextAsItStands) {
    for (const std::string& start : texts) {
        SCOPED_TRACE(testing::PrintToString(start));
        Document document(start);
        std::string text = start;
        for (const Write& w : writes) {
            SCOPED_TRACE(std::string(w.section) + "/" + w.key + "=" + w.value);
            const bool storable = planWrite(text, w.section, w.key, w.value).has_value();
            EXPECT_EQ(document.write(w.section, w.key, w.value), storable);
            text = replace(text, w.section, w.key, w.value);
            ASSERT_EQ(document.text(), text);
            for (const Write& asked : writes)
                EXPECT_EQ(document.lookup(asked.section, asked.key), lookup(text, asked.section, asked.key))
                    << asked.section << "/" << asked.key;
        }
        EXPECT_EQ(document.changed(), text != start);
    }
}

TEST(IniDocument, WritingTheValueAKeyHoldsChangesNothing) {
    Document document("[Config]\nOption1=2\n");
    EXPECT_TRUE(document.write("config", "option1", "2"));
    EXPECT_FALSE(document.changed());
    EXPECT_EQ(document.text(), "[Config]\nOption1=2\n");
}

} // namespace
} // namespace lirabel::platform::ini
