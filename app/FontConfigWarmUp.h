// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

namespace lirabel {

// Reads the font configuration (dozens of XML files) and its caches on a thread of its own while
// the main thread connects to the display, so that the window's first text does not wait for it.
// Qt's font database uses the same process-wide configuration. Joined on destruction.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread thread_;
};

} // namespace lirabel
