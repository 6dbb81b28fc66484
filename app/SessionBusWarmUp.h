// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

namespace lirabel {

// Connects to the desktop's session bus on a thread of its own as soon as the application object
// exists. The accessibility bridge asks for that connection when the window's first caption is
// set and waits for the bus's handshake (or, where no bus is named, for the attempt to start one);
// with this it finds the connection made while the display was being set up and the fonts read.
// The connection is Qt's default one, the same the bridge would have opened itself.
class SessionBusWarmUp {
public:
    // Before the application object: the thread starts from its construction.
    SessionBusWarmUp();
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

    // Returns once the attempt is over; call before the application object goes.
    void wait();

private:
    static void start();
    std::thread thread_;
};

} // namespace lirabel
