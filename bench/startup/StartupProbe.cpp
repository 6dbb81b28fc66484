// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, ending as soon as its first frame is on the screen; with LIRABEL_PROBE_STAGES
// set it also prints when each step of start-up finished.
#include "FirstFrame.h"
#include "Program.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    using lirabel::bench::realtimeNs;
    const bool stages = std::getenv("LIRABEL_PROBE_STAGES") != nullptr;
    std::unique_ptr<lirabel::bench::FirstFrame> probe;
    lirabel::StartupWatch watch;
    if (stages) watch.stage = [](const char* name) { std::printf("stage %s %lld\n", name, realtimeNs()); };
    watch.shown = [&probe](QWidget& window) { probe = std::make_unique<lirabel::bench::FirstFrame>(window); };
    return lirabel::runProgram(argc, argv, watch);
}
