// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "lirabel/Version.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace lirabel {
namespace {

// The options Qt's application, its widgets and its X11 plugin take out of the command line as
// they start, with one dash or two, a value (where they take one) in the next argument, and for
// the three marked also after "=". Checked here against the same names, so that a mistyped
// option is answered before any display is opened, and listed by --help-all.
struct ToolkitOption {
    const char* name;
    const char* value; // nullptr: takes none
    // When false, answerCommandLine refuses the name with anything joined by "=": -style=fusion
    // passes, -platform=xcb does not.
    bool joinedValue;  // also -name=VALUE
    const char* what;
    // Decides only which of the two --help-all sections lists the option; answerCommandLine
    // accepts it whatever this says.
    bool x11Only;
};

// Both the lookup and the --help-all text read this table, so a new row is accepted and listed at
// once. Rows are listed in this order within their section, and the first row with a matching name
// wins, so names must stay unique.
constexpr ToolkitOption toolkitOptions[] = {
    {"platform", "NAME[:OPTIONS]", false, "the window system's plugin: xcb, wayland, offscreen, ...", false},
    {"platformpluginpath", "PATH", false, "where the window system's plugins are looked for", false},
    {"platformtheme", "NAME", false, "the desktop theme the toolkit follows", false},
    {"plugin", "NAME", false, "an input plugin to load as well (may be given again)", false},
    {"qwindowgeometry", "GEOMETRY", false, "the window's place, as in X11's 415x480+50+50", false},
    {"qwindowicon", "FILE", false, "the window's icon", false},
    {"qwindowtitle", "TITLE", false, "the window's caption", false},
    {"reverse", nullptr, false, "lays the window out from right to left", false},
    {"session", "ID", false, "the session a session manager restores", false},
    {"style", "NAME", true, "the style of the controls: fusion, windows, ...", false},
    {"stylesheet", "FILE", true, "a style sheet for the controls", false},
    {"widgetcount", nullptr, false, "prints how many controls were left at the end", false},
    {"testability", nullptr, false, "loads the toolkit's testability plugin", false},
    {"qmljsdebugger", "ARGUMENTS", true, "the toolkit's QML debugger (unused by this program)", false},
    {"display", "DISPLAY", false, "the X display, in place of $DISPLAY", true},
    {"name", "NAME", false, "the window's instance name", true},
    {"geometry", "GEOMETRY", false, "the same as -qwindowgeometry", true},
    {"icon", "FILE", false, "the same as -qwindowicon", true},
    {"title", "TITLE", false, "the same as -qwindowtitle", true},
    {"visual", "ID", false, "the X11 visual of the window", true},
    {"nograb", nullptr, false, "never grabs the mouse (useful in a debugger)", true},
    {"dograb", nullptr, false, "grabs the mouse even in a debugger", true},
};

constexpr std::string_view program = "lirabel";

std::string helpText(bool withToolkit) {
    std::string text;
    text += "Usage: lirabel [OPTION]...\n";
    text += "A drill for reading musical notes on the staff: name each note shown by its letter key,\n"
            "its trumpet fingering, or by playing it into the microphone or on a MIDI keyboard.\n"
            "The window is in Japanese; English can be chosen in its right-click menu.\n\n";
    text += "  -h, --help        show this help and exit\n";
    text += "      --help-all    show this help and the toolkit's options, and exit\n";
    text += "  -v, --version     show the program's name and version, and exit\n";
    if (withToolkit) {
        text += "\nOptions of the Qt toolkit, with one dash or two, each value as the next argument\n"
                "(after \"=\" as well for -style, -stylesheet and -qmljsdebugger):\n";
        const auto add = [&text](const ToolkitOption& o) {
            std::string left = std::string("  -") + o.name;
            if (o.value) left += std::string(" ") + o.value;
            // Pads the left column to 30 characters so that the descriptions line up: "  -style
            // NAME" is 13 long and gets 17 spaces. A left part of 30 or more still gets one space
            // before its description.
            left.resize(left.size() < 30 ? 30 : left.size() + 1, ' ');
            text += left + o.what + "\n";
        };
        for (const ToolkitOption& o : toolkitOptions)
            if (!o.x11Only) add(o);
        text += "On X11 (-platform xcb) also:\n";
        for (const ToolkitOption& o : toolkitOptions)
            if (o.x11Only) add(o);
    }
    text += "\nExit status: 0 when all went well, 2 for a wrong command line.\n";
    return text;
}

// Leaves out empty, so that writeAnswer prints to the error stream alone and returns the 2 set
// here.
CommandLineAnswer usageError(const std::string& message) {
    CommandLineAnswer a;
    a.status = 2;
    a.err = std::string(program) + ": " + message + "\nTry 'lirabel --help' for more information.\n";
    return a;
}

CommandLineAnswer answered(std::string out) {
    CommandLineAnswer a;
    a.out = std::move(out);
    return a;
}

// The match is exact and case-sensitive, on the name without dashes or "=VALUE". The pointer leads
// into the static table, so it stays valid; null means an unknown name.
const ToolkitOption* toolkitOption(std::string_view name) {
    for (const ToolkitOption& o : toolkitOptions)
        if (name == o.name) return &o;
    return nullptr;
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(const std::vector<std::string>& arguments) {
    // Arguments are judged from left to right and the first that calls for an answer ends the
    // scan: --help before a mistyped option shows the help, after it the error.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const std::string quoted = "'" + arg + "'";
        // The size test comes first, so that an empty argument never reaches arg[0]; a lone "-" is
        // caught by it too.
        if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
            // The program opens no file and takes no other argument; after "--" nothing is an option.
            const std::string& stray = arg == "--" && i + 1 < arguments.size() ? arguments[i + 1] : arg;
            // A closing "--" with nothing after it lets the program start; in "-- song" the error
            // names song, not the dashes.
            if (arg == "--" && i + 1 == arguments.size()) return std::nullopt;
            return usageError("unrecognized option '" + stray + "' (the program takes no other arguments)");
        }
        if (arg == "-h" || arg == "--help") return answered(helpText(false));
        if (arg == "--help-all") return answered(helpText(true));
        if (arg == "-v" || arg == "--version")
            return answered(std::string(program) + " " + version::text + "\n");

        // For --style=fusion the body is "style=fusion", equals is 5 and the name "style". Without
        // "=" find gives npos, and substr then takes the whole body as the name.
        const bool longForm = arg.starts_with("--");
        const std::string_view body = std::string_view(arg).substr(longForm ? 2 : 1);
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        // The bare forms were answered above, so only ones such as --help=x arrive here. With a
        // single dash, -help finds no row in the table and ends as unrecognized.
        if (longForm && equals != std::string_view::npos &&
            (name == "help" || name == "help-all" || name == "version"))
            return usageError("option '--" + std::string(name) + "' doesn't allow an argument");

        const ToolkitOption* option = toolkitOption(name);
        if (!option || (equals != std::string_view::npos && !option->joinedValue))
            return usageError("unrecognized option " + quoted);
        // A value joined by "=" is already complete, even an empty one as in "-style=". Otherwise
        // the next argument is consumed unread: in "-platform --help" the second word is the value
        // and no help is shown.
        if (option->value && equals == std::string_view::npos) {
            if (i + 1 == arguments.size()) return usageError("option " + quoted + " requires an argument");
            ++i; // its value, whatever it looks like
        }
    }
    return std::nullopt;
}

int writeAnswer(const CommandLineAnswer& answer, std::FILE* out, std::FILE* err) {
    if (!answer.err.empty()) std::fputs(answer.err.c_str(), err);
    if (answer.out.empty()) return answer.status;
    // Cleared so that a stale error from earlier work is not reported as the cause of a failed
    // write.
    errno = 0;
    // fputs may only fill the buffer, so a full disk can first show at the flush; ferror also
    // catches a failure the stream already carried.
    const bool written =
        std::fputs(answer.out.c_str(), out) >= 0 && std::fflush(out) == 0 && !std::ferror(out);
    if (written) return answer.status;
    // Kept before fprintf, which may change errno itself.
    const int cause = errno;
    std::fprintf(err, "%.*s: write error%s%s\n", static_cast<int>(program.size()), program.data(),
                 cause ? ": " : "", cause ? std::strerror(cause) : "");
    // Replaces the answer's own status, so a --help whose text was lost does not end with 0.
    return 1;
}

std::optional<int> answerCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program's name; with no further arguments the list is empty and
    // the program starts.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    const auto answer = answerCommandLine(arguments);
    if (!answer) return std::nullopt;
    return writeAnswer(*answer, stdout, stderr);
}

} // namespace lirabel
