// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Program.h"
#include "SingleInstance.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (const auto answered = lirabel::answerCommandLine(argc, argv)) return *answered;
    // Held until the program ends, after the window's close has saved the settings.
    lirabel::SingleInstance instance(lirabel::SingleInstance::privateRuntimeFolder());
    switch (instance.claim()) {
    case lirabel::SingleInstance::Outcome::first: break;
    case lirabel::SingleInstance::Outcome::answered: return 0;
    case lirabel::SingleInstance::Outcome::noAnswer:
        std::fputs("lirabel: already running, but its window does not answer\n", stderr);
        return 1;
    }
    return lirabel::runProgram(argc, argv);
}
