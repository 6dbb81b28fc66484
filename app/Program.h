// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace lirabel {

// What a start-up measurement may watch; the program itself passes none.
struct StartupWatch {
    std::function<void(const char* stage)> stage; // after each step of start-up
    std::function<void(QWidget& window)> window;  // the window exists, before Load
    std::function<void(QWidget& window)> shown;   // the window exists and start-up has run
};

// The whole program: the real platform services, the drill and its window, until it is closed.
// Returns the exit status once the window has gone and everything is torn down. ownsSettings,
// where given, is asked before each use of the settings file: once it says false (a newer window
// has taken the file over), the file is still read but never written again.
int runProgram(int argc, char** argv, const StartupWatch& watch = {},
               std::function<bool()> ownsSettings = {});

} // namespace lirabel
