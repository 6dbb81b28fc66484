// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's answers, as GNU programs give them: what starts the program, what is
// answered on standard output, and what is refused with status 2 and a hint.
#include "CommandLine.h"

#include "lirabel/Version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace lirabel {
namespace {

// Passes argument lists, without the program's own name, to answerCommandLine and checks what
// comes back. An empty result means that the program goes on to start; otherwise the answer
// carries an exit status, a text for standard output and one for standard error. The tables cover
// starts, refusals, and help and version. The last test hands answers to writeAnswer with real
// streams, where a failed write changes the status. The hint is the ending that every refusal in
// the table shares.
const std::string hint = "Try 'lirabel --help' for more information.\n";

TEST(CommandLine, TheToolkitsOwnOptionsStartTheProgram) {
    const std::vector<std::vector<std::string>> starts = {
        {},
        {"-platform", "offscreen"},
        {"--platform", "xcb"},
        {"-display", ":1", "-name", "drill"},
        {"-style=fusion"},
        {"--stylesheet", "look.qss", "-reverse"},
        {"-platform", "--version"}, // the platform's name, as the toolkit reads it
        {"-session", "1234", "-nograb"},
        {"--"},
    };
    for (const auto& arguments : starts) {
        const auto answer = answerCommandLine(arguments);
        // The first case is an empty list, so arguments[0] may be read only after the check for
        // emptiness.
        EXPECT_FALSE(answer) << (arguments.empty() ? std::string("(none)") : arguments[0]) << ": "
                             << (answer ? answer->err : std::string());
    }
}

TEST(CommandLine, AnythingElseIsRefusedWithTheHintAndStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Arguments are judged from left to right: in "-platform offscreen --bogus --help" the value
    // is passed over and "--bogus" is refused before "--help" counts. After "--" even "--help" is
    // a plain argument. Messages repeat the option with the dashes it was typed with, as
    // "--display" shows.
    const Case cases[] = {
        {{"--bogus"}, "lirabel: unrecognized option '--bogus'\n"},
        {{"-x"}, "lirabel: unrecognized option '-x'\n"},
        {{"-?"}, "lirabel: unrecognized option '-?'\n"},
        {{"-help"}, "lirabel: unrecognized option '-help'\n"},
        {{"--platform=xcb"}, "lirabel: unrecognized option '--platform=xcb'\n"},
        {{"-reverse=1"}, "lirabel: unrecognized option '-reverse=1'\n"},
        {{"-platform", "offscreen", "--bogus", "--help"}, "lirabel: unrecognized option '--bogus'\n"},
        {{"score.ini"}, "lirabel: unrecognized option 'score.ini' (the program takes no other arguments)\n"},
        {{"-"}, "lirabel: unrecognized option '-' (the program takes no other arguments)\n"},
        {{"--", "--help"}, "lirabel: unrecognized option '--help' (the program takes no other arguments)\n"},
        {{"--version=3"}, "lirabel: option '--version' doesn't allow an argument\n"},
        {{"--help=all"}, "lirabel: option '--help' doesn't allow an argument\n"},
        {{"-platform"}, "lirabel: option '-platform' requires an argument\n"},
        {{"-reverse", "--display"}, "lirabel: option '--display' requires an argument\n"},
    };
    for (const Case& c : cases) {
        const auto answer = answerCommandLine(c.arguments);
        // Stops the test here when there is no answer, since the lines below dereference it.
        ASSERT_TRUE(answer) << c.message;
        EXPECT_EQ(answer->status, 2) << c.message;
        EXPECT_EQ(answer->err, c.message + hint);
        EXPECT_EQ(answer->out, "");
    }
}

TEST(CommandLine, HelpAndVersionAnswerTheFirstGiven) {
    const std::string version = std::string("lirabel ") + version::text + "\n";
    struct Case {
        std::vector<std::string> arguments;
        bool help; // else the version
    };
    // The counterpart of the refusals: "-v" answers before "--bogus" is reached, and "xcb" is
    // taken as the value of "-platform", so "-h" after it still counts.
    const Case cases[] = {
        {{"--version"}, false},
        {{"-v"}, false},
        {{"--help"}, true},
        {{"-h"}, true},
        {{"--help", "--version"}, true},
        {{"--version", "--help"}, false},
        {{"-v", "--bogus"}, false},
        {{"-platform", "xcb", "-h"}, true},
    };
    for (const Case& c : cases) {
        const auto answer = answerCommandLine(c.arguments);
        ASSERT_TRUE(answer) << c.arguments[0];
        EXPECT_EQ(answer->status, 0);
        EXPECT_EQ(answer->err, "");
        if (c.help)
            EXPECT_TRUE(answer->out.starts_with("Usage: lirabel [OPTION]...\n")) << answer->out;
        else
            EXPECT_EQ(answer->out, version);
    }
}

TEST(CommandLine, HelpAllListsTheToolkitsOptionsThatHelpLeavesOut) {
    const std::string help = answerCommandLine({"--help"})->out;
    const std::string all = answerCommandLine({"--help-all"})->out;
    EXPECT_NE(help.find("--help-all"), std::string::npos);
    for (const char* option :
         {"-platform NAME", "-display DISPLAY", "-style NAME", "-qwindowgeometry", "-session"}) {
        EXPECT_NE(all.find(option), std::string::npos) << option;
        EXPECT_EQ(help.find(option), std::string::npos) << option;
    }
    // Compares only the part of the help before its "Exit status" section. If that heading were
    // absent, find would give npos and the whole help would have to open the longer text.
    EXPECT_TRUE(all.starts_with(help.substr(0, help.find("\nExit status"))))
        << "the same help, then the toolkit's";
    // Each option listed is one the command line takes.
    for (const char* listed : {"-platformtheme", "-plugin", "-qwindowicon", "-qwindowtitle", "-visual",
                               "-geometry", "-icon", "-title"}) {
        // The spaces around the name keep it from matching the beginning of a longer option.
        EXPECT_NE(all.find(std::string("  ") + listed + " "), std::string::npos) << listed;
        // "x" has to be taken as the option's value; as an argument of its own it would be
        // refused, like "score.ini" above.
        EXPECT_FALSE(answerCommandLine({listed, "x"})) << listed;
    }
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenEndsWithAFailure) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    // Writes to /dev/full fail for want of space, but a short text can wait in the stream's buffer
    // until it is flushed. The 1 therefore needs the failure to be noticed before writeAnswer
    // returns; the version answer's own status is 0.
    EXPECT_EQ(writeAnswer(*answerCommandLine({"--version"}), full, err), 1);
    std::fclose(full);
    // The stream was just written to, so it must be repositioned before it can be read.
    std::rewind(err);
    char said[200] = {};
    ASSERT_NE(std::fgets(said, sizeof said, err), nullptr);
    EXPECT_EQ(std::string(said), "lirabel: write error: No space left on device\n");
    std::fclose(err);

    std::FILE* out = std::tmpfile();
    std::FILE* quiet = std::tmpfile();
    ASSERT_TRUE(out && quiet);
    EXPECT_EQ(writeAnswer(*answerCommandLine({"--help"}), out, quiet), 0);
    EXPECT_EQ(writeAnswer(*answerCommandLine({"--bogus"}), out, quiet), 2);
    // The position counts bytes still in the buffer, so no flush is needed first.
    EXPECT_GT(std::ftell(quiet), 0) << "the refusal goes to standard error";
    std::fclose(out);
    std::fclose(quiet);
}

} // namespace
} // namespace lirabel
