// SPDX-License-Identifier: GPL-3.0-or-later
// The real program up to its first frame: as the frame is painted, it prints every shared object
// mapped into the process, one path a line, and ends. check_startup_libraries.py reads the list.
#include "Program.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

std::set<std::string> mappedSharedObjects() {
    std::set<std::string> found;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos) found.insert(path);
    }
    return found;
}

class AtFirstPaint final : public QObject {
public:
    explicit AtFirstPaint(QWidget& window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        for (const std::string& path : mappedSharedObjects()) std::printf("%s\n", path.c_str());
        std::fflush(stdout);
        std::_Exit(0);
    }
};

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<AtFirstPaint> probe;
    lirabel::StartupWatch watch;
    watch.window = [&probe](QWidget& window) { probe = std::make_unique<AtFirstPaint>(window); };
    return lirabel::runProgram(argc, argv, watch);
}
