// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, ending as soon as its first frame is on the screen; with LIRABEL_PROBE_STAGES
// set it also prints when each step of start-up finished. With LIRABEL_PROBE_UNTIL_INPUT set it
// prints the first frame and goes on until Load is over and the window takes input.
#include "FirstFrame.h"
#include "Program.h"

#include <QTimer>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    using lirabel::bench::realtimeNs;
    const bool stages = std::getenv("LIRABEL_PROBE_STAGES") != nullptr;
    const bool untilInput = std::getenv("LIRABEL_PROBE_UNTIL_INPUT") != nullptr;
    std::unique_ptr<lirabel::bench::FirstFrame> probe;
    lirabel::StartupWatch watch;
    if (stages) watch.stage = [](const char* name) { std::printf("stage %s %lld\n", name, realtimeNs()); };
    // The filter goes on before Load, so that a frame painted while Load waits is seen too.
    watch.window = [&probe, untilInput](QWidget& window) {
        probe = std::make_unique<lirabel::bench::FirstFrame>(window, !untilInput);
    };
    watch.shown = [untilInput](QWidget&) {
        if (!untilInput) return;
        std::printf("input %lld\n", realtimeNs());
        std::fflush(stdout);
        std::_Exit(0);
    };
    return lirabel::runProgram(argc, argv, watch);
}
