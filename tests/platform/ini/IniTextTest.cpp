// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/IniText.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

namespace lirabel::platform::ini {
namespace {

// Runs tables of INI text through lookup, replace and planWrite with the text held in memory, so
// no file is touched. A lookup row pairs a text with the value that its section and key must give.
// A write row holds the text before and after a replace, and the result is then read back with
// lookup, so the two functions must agree on how names, blanks and quotes are treated. The
// remaining tests feed replace its own output to grow a text from nothing, and check that input
// refused by planWrite leaves the text as it was.
struct LookupCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    // nullopt means the key was not found, which differs from an empty value: "Option1=" expects
    // "", while ";Option1=2" expects nullopt.
    std::optional<std::string> expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LookupCase. It makes a failure show the row's name.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class Lookup : public testing::TestWithParam<LookupCase> {};

// Comparing optionals checks presence and value together, so a row that expects "" fails if lookup
// finds nothing.
TEST_P(Lookup, FindsWhatTheProfileReaderFinds) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(lookup(c.text, c.section, c.key), c.expected);
}

// Names match whatever their case, and the first match wins. A section may come in several pieces:
// in laterSectionOfSameName the first [Config] lacks Option1, so the search goes on past [WinPos]
// to [CONFIG] and gives 3. A line without an equals sign is no key, so in lineWithoutEquals the
// bare Option1 is passed over and the next line gives 4. Only the first equals sign splits a line,
// hence "a=b" as a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lookup,
    testing::Values(
        LookupCase{"plain", "[Config]\nOption1=2\n", "Config", "Option1", "2"},
        LookupCase{"lowerCaseNames", "[config]\noption1=2\n", "Config", "Option1", "2"},
        LookupCase{"mixedCaseNames", "[cOnFiG]\nOPTion1=3\n", "Config", "Option1", "3"},
        LookupCase{"blanksTrimmed", "  [ Config ]  \n\t Option1 =  2 \t\n", "Config", "Option1", "2"},
        LookupCase{"quotesRemoved", "[Config]\nOption1=\"2\"\n", "Config", "Option1", "2"},
        LookupCase{"innerBlanksKept", "[Config]\nOption1= 1 2 \n", "Config", "Option1", "1 2"},
        LookupCase{"crlf", "[Config]\r\nOption1=2\r\n", "Config", "Option1", "2"},
        LookupCase{"crAtTheVeryEnd", "[Config]\nOption1=2\r", "Config", "Option1", "2"},
        LookupCase{"byteOrderMark", "\xEF\xBB\xBF[Config]\nOption1=2", "Config", "Option1", "2"},
        LookupCase{"firstOfDuplicateKeys", "[Config]\nOption1=2\nOption1=3\n", "Config", "Option1", "2"},
        LookupCase{"laterSectionOfSameName", "[Config]\nCheck1=0\n[WinPos]\n[CONFIG]\nOption1=3\n", "Config",
                   "Option1", "3"},
        LookupCase{"otherSection", "[WinPos]\nOption1=2\n[Config]\nCheck1=1\n", "Config", "Option1",
                   std::nullopt},
        LookupCase{"beforeAnySection", "Option1=2\n[Config]\n", "Config", "Option1", std::nullopt},
        LookupCase{"commentedOut", "[Config]\n;Option1=2\n", "Config", "Option1", std::nullopt},
        LookupCase{"lineWithoutEquals", "[Config]\nOption1\nOption1=4\n", "Config", "Option1", "4"},
        LookupCase{"emptyValue", "[Config]\nOption1=\n", "Config", "Option1", ""},
        LookupCase{"equalsInValue", "[Config]\nOption1=a=b\n", "Config", "Option1", "a=b"},
        LookupCase{"headerWithoutBracket", "[Config\nOption1=2\n", "Config", "Option1", "2"},
        LookupCase{"missingSection", "[WinPos]\nLeft=3\n", "Config", "Option1", std::nullopt},
        LookupCase{"prefixIsNoMatch", "[Config]\nOption10=2\n", "Config", "Option1", std::nullopt},
        LookupCase{"empty", "", "Config", "Option1", std::nullopt}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// Both texts are compared whole, so a changed line ending, blank or comment elsewhere in the text
// fails the row too.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class Write : public testing::TestWithParam<WriteCase> {};

TEST_P(Write, ChangesOnlyItsOwnLine) {
    const WriteCase& c = GetParam();
    const std::string after = replace(c.before, c.section, c.key, c.value);
    EXPECT_EQ(after, c.after);
    // Reading back catches a line that was written but cannot be found again, since nullopt equals
    // no value.
    EXPECT_EQ(lookup(after, c.section, c.key), c.value);
}

// A missing key goes after the last key line of the first section with that name. In
// missingKeyAfterLastKey that is below Check1=1 and above "noise", so the comment about the next
// section stays next to it. New lines take the ending already in use, and a lone CR at the end is
// completed to CRLF first. The garbage text passes its length of 8 because it contains a NUL, at
// which a plain literal would be cut short.
INSTANTIATE_TEST_SUITE_P(
    Cases, Write,
    testing::Values(WriteCase{"inPlaceKeepsSpacingAndEndings", "[Config]\r\nOption1 = 2\r\nCheck1=1\r\n",
                              "Config", "Option1", "4", "[Config]\r\nOption1 = 4\r\nCheck1=1\r\n"},
                    WriteCase{"inPlaceKeepsTheFilesSpelling", "[config]\noption1=2\n", "Config", "Option1",
                              "4", "[config]\noption1=4\n"},
                    WriteCase{"firstOfDuplicates", "[Config]\nOption1=2\nOption1=3\n", "Config", "Option1",
                              "4", "[Config]\nOption1=4\nOption1=3\n"},
                    WriteCase{"quotedValueReplaced", "[Config]\nOption1=\"2\"\n", "Config", "Option1", "4",
                              "[Config]\nOption1=4\n"},
                    WriteCase{"keyInLaterSectionOfSameName", "[Config]\nA=1\n[X]\n[Config]\nOption1=2\n",
                              "Config", "Option1", "4", "[Config]\nA=1\n[X]\n[Config]\nOption1=4\n"},
                    WriteCase{"missingKeyAfterLastKey",
                              "[Config]\nCheck1=1\nnoise\n\n; about Other\n[Other]\nx=1\n", "Config",
                              "Option1", "4",
                              "[Config]\nCheck1=1\nOption1=4\nnoise\n\n; about Other\n[Other]\nx=1\n"},
                    WriteCase{"missingKeyGoesToFirstOfDuplicateSections", "[Config]\nA=1\n[Config]\nB=2\n",
                              "Config", "Option1", "4", "[Config]\nA=1\nOption1=4\n[Config]\nB=2\n"},
                    WriteCase{"missingKeyInEmptySection", "[Config]\n[Other]\n", "Config", "Option1", "4",
                              "[Config]\nOption1=4\n[Other]\n"},
                    WriteCase{"missingKeyAtEndWithoutNewline", "[Config]\nCheck1=1", "Config", "Option1", "4",
                              "[Config]\nCheck1=1\nOption1=4"},
                    WriteCase{"missingKeyAtEndAfterLoneCr", "[Config]\r\nCheck1=1\r", "Config", "Option1",
                              "4", "[Config]\r\nCheck1=1\r\nOption1=4"},
                    WriteCase{"missingSectionAppended", "; mine\n[Other]\nx=1\n", "Config", "Option1", "4",
                              "; mine\n[Other]\nx=1\n[Config]\nOption1=4\n"},
                    WriteCase{"missingSectionCrlf", "[Other]\r\nx=1\r\n", "Config", "Option1", "4",
                              "[Other]\r\nx=1\r\n[Config]\r\nOption1=4\r\n"},
                    WriteCase{"missingSectionAfterLastLineWithoutNewline", "[Other]\nx=1", "Config",
                              "Option1", "4", "[Other]\nx=1\n[Config]\nOption1=4\n"},
                    WriteCase{"byteOrderMarkKept", "\xEF\xBB\xBF[Config]\nOption1=2\n", "Config", "Option1",
                              "4", "\xEF\xBB\xBF[Config]\nOption1=4\n"},
                    WriteCase{"garbageKept", std::string("\x01\xFF\0junk\n", 8), "Config", "Option1", "4",
                              std::string("\x01\xFF\0junk\n", 8) + "[Config]\nOption1=4\n"},
                    WriteCase{"newFile", "", "Config", "Option1", "4", "[Config]\nOption1=4\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The first write to a section creates it at the end of the text, and later writes add below its
// last key. WinPos therefore comes first here, and Left stays above Top.
TEST(Write, NewFileTakesItsLinesInTheOrderOfTheWrites) {
    std::string text;
    const char* const writes[][3] = {
        {"WinPos", "Left", "312"},  {"WinPos", "Top", "140"},  {"Config", "Option1", "2"},
        {"Config", "Option2", "1"}, {"Config", "Check1", "1"}, {"Config", "Check2", "0"},
        {"Config", "Check3", "0"},  {"Config", "Check4", "1"}, {"Config", "Check5", "1"}};
    // Each call has to start from the previous result, or the earlier keys would be lost.
    for (const auto& w : writes) text = replace(text, w[0], w[1], w[2]);
    EXPECT_EQ(text, "[WinPos]\nLeft=312\nTop=140\n[Config]\nOption1=2\nOption2=1\nCheck1=1\nCheck2=0\n"
                    "Check3=0\nCheck4=1\nCheck5=1\n");
}

// Has no expected text, because every row must leave the input unchanged.
struct Unstorable {
    const char* section;
    const char* key;
    const char* value;
};

// Each row would break the round trip. A line break in a value would start a line of its own,
// while an outer blank or a pair of quotes would be stripped by lookup. A key "a=b" would be split
// at its equals sign, and a key starting with ; or [ would read as a comment or a header.
TEST(Write, RefusesWhatCouldNotBeReadBackAsWritten) {
    // Option1 is already present, so the rows with a bad value exercise replacing a line as well
    // as refusing.
    const std::string before = "[Config]\nOption1=2\n";
    const Unstorable cases[] = {
        {"Config", "Option1", "1\n[Evil]"}, {"Config", "Option1", "1\r"}, {"Config", "Option1", " 1"},
        {"Config", "Option1", "\"1\""},     {"Config", "a=b", "1"},       {"Config", ";Option1", "1"},
        {"Config", "[Option1", "1"},        {"Config", "", "1"},          {"Config", " Option1", "1"},
        {"Con]fig", "Option1", "1"},        {"", "Option1", "1"},         {"Config\n", "Option1", "1"},
    };
    for (const Unstorable& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.value);
        EXPECT_FALSE(planWrite(before, c.section, c.key, c.value));
        // replace has no separate failure result: a refused write gives back its input, and
        // planWrite is what tells the caller.
        EXPECT_EQ(replace(before, c.section, c.key, c.value), before);
    }
}

} // namespace
} // namespace lirabel::platform::ini
