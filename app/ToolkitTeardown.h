// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lirabel {

// Qt 6.4's Wayland client can wait for ever while it tears down its connection to the compositor:
// its event thread is left waiting in a read of the display that its other reading thread has
// already given up, and the application's destructor waits for that thread. By then the window
// is closed, the settings are saved and the sound output is closed; a process that never ends
// would still hold the one-window lock, and every later start would find a window that does not
// answer. So, on Wayland only, once the event loop is over and everything made after this object
// has been destroyed, the process ends here with the program's status, leaving the toolkit's
// teardown (and what was made before it: the synthesizer's thread, the lock) to the kernel.
// Elsewhere, and on any way out that did not reach ending(), the ordinary teardown runs.
class ToolkitTeardown {
public:
    // Made after the application object, so that it knows the platform and goes before it.
    ToolkitTeardown();
    ~ToolkitTeardown();
    ToolkitTeardown(const ToolkitTeardown&) = delete;
    ToolkitTeardown& operator=(const ToolkitTeardown&) = delete;

    // The event loop is over and the program ends with this status.
    void ending(int status);

private:
    bool skip_ = false;
    bool ending_ = false;
    int status_ = 0;
};

} // namespace lirabel
