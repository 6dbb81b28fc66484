// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace lirabel {

// Answers --help and --version (and -h, -v) on standard output without any display, before the
// window's application exists. Returns the exit status when the command line has been answered,
// nothing when the program should start. Other arguments are left to the toolkit (-platform,
// -display, ...), which takes its own and ignores the rest.
std::optional<int> answerCommandLine(int argc, char** argv);

} // namespace lirabel
