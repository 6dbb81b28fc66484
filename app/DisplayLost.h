// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

namespace lirabel {

// The connection to the X server lost (the server stopped or killed, a logout that ends it before
// it signals us, the window's client killed as xkill does): the toolkit then ends the process at
// once with status 1, from inside whatever event handling noticed, and no close ever comes. This
// runs `save` first, once, on the event thread, and says so on stderr.
//
// Qt's xcb plugin reports the loss through a warning that starts with "The X11 connection broke"
// just before it calls exit(1), from its event processing and from Xlib's I/O error handler
// alike; a message handler sees it there while every object of the run is still alive. The
// process then ends at once with status 1, before anything is torn down against a display that is
// gone. Should the loss end the process another way that still goes through exit(), a handler
// run at exit that finds the connection broken does the same, so no way out of the toolkit skips
// the save.
class DisplayLost {
public:
    explicit DisplayLost(std::function<void()> save);
    ~DisplayLost();
    DisplayLost(const DisplayLost&) = delete;
    DisplayLost& operator=(const DisplayLost&) = delete;

    // The words by which the toolkit reports the loss; true for its message.
    static bool isLossMessage(const QString& message);

private:
    QtMessageHandler previous_ = nullptr;
};

} // namespace lirabel
