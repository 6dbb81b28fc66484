// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

namespace lirabel::bench {

inline long long realtimeNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// The shared objects mapped into this process now.
inline std::size_t sharedObjectsMapped() {
    std::set<std::string> found;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            found.insert(line.substr(slash));
    }
    return found.size();
}

// Prints the wall-clock time once the window's first frame has been painted and flushed, then ends
// the process: the measuring script subtracts the time it started the process at.
class FirstFrame final : public QObject {
public:
    // With `thenEnd` false the process goes on, to be ended by whoever watches on.
    explicit FirstFrame(QWidget& window, bool thenEnd = true) : thenEnd_(thenEnd) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The backing store is flushed right after the paint; a zero timer runs after that.
            QTimer::singleShot(0, [end = thenEnd_] {
                const long long now = realtimeNs();
                std::printf("first-frame %lld\nlibraries %zu\n", now, sharedObjectsMapped());
                std::fflush(stdout);
                if (end) std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool thenEnd_;
    bool seen_ = false;
};

} // namespace lirabel::bench
