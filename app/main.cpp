// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Program.h"
#include "SessionBus.h"
#include "SingleInstance.h"

#include "platform/ini/SettingsPath.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (const auto answered = lirabel::answerCommandLine(argc, argv)) return *answered;
    // While the process has only this thread: nothing later may start a session bus by forking.
    lirabel::keepSessionBusFromStarting(stderr);
    // Held until the program ends, after the window's close has saved the settings.
    const std::string runtime = lirabel::SingleInstance::privateRuntimeFolder();
    lirabel::SingleInstance instance(runtime, lirabel::SingleInstance::settingsLockPath(
                                                  lirabel::platform::settingsPaths().write, runtime));
    if (runtime.empty())
        std::fputs("lirabel: no private runtime folder: only the settings file's lock keeps a second window "
                   "off it\n",
                   stderr);
    if (instance.claim() == lirabel::SingleInstance::Outcome::answered) return 0;
    return lirabel::runProgram(argc, argv, {}, [&instance] { return instance.ownsSettings(); });
}
