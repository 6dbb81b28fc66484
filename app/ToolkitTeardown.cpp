// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolkitTeardown.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace lirabel {

// Samples the platform name once; the destructor exits early only if it began with "wayland" and
// ending() has stored a status.
ToolkitTeardown::ToolkitTeardown()
    : skip_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {}

ToolkitTeardown::~ToolkitTeardown() {
    if (!skip_ || !ending_) return;
    // _Exit skips atexit handlers and stdio's usual flush, so buffered output would be lost.
    std::fflush(nullptr);
    std::_Exit(status_);
}

void ToolkitTeardown::ending(int status) {
    ending_ = true;
    status_ = status;
}

} // namespace lirabel
