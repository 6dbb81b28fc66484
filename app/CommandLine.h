// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace lirabel {

// What the program answers on its command line without opening any display, as GNU programs do:
// --help, --help-all and --version answer on standard output with status 0 (the first of them
// given wins); an option it does not know, a value given to an option that takes none, a missing
// value or any other argument answers on standard error with a hint and status 2. The toolkit's
// own options (-platform NAME, -display NAME, ...) pass, and the toolkit takes them later.
struct CommandLineAnswer {
    int status = 0;
    std::string out; // for standard output
    std::string err; // for standard error
};

// `arguments` without the program's name. Nothing when the program should start.
std::optional<CommandLineAnswer> answerCommandLine(const std::vector<std::string>& arguments);

// Writes the answer and returns the exit status: 1 when standard output could not be written
// (a full disk, a closed pipe), after saying so on standard error.
int writeAnswer(const CommandLineAnswer& answer, std::FILE* out, std::FILE* err);

// Both of the above for main(); nothing when the program should start.
std::optional<int> answerCommandLine(int argc, char** argv);

} // namespace lirabel
