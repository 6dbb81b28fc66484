// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/types.h>

namespace lirabel::test {

// A private Xvfb on a display number the server picks itself (so parallel test runs never meet),
// ended with this object or, should the test process die, by the kernel.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False, with the reason in error(), when Xvfb did not come up.
    bool start();
    // The DISPLAY value of the running server, e.g. ":3".
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

} // namespace lirabel::test
