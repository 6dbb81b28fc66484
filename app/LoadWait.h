// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace lirabel {

// While Load waits for the sound output to be counted, the window paints and takes nothing else.
// Keys and clicks made meanwhile are dropped, like presses on a window that is not there yet: the
// controls painted then do not show the restored choices, so a click kept for later would act on
// what the user never saw (a box that looked empty, clicked to tick it, would end up cleared).
// A close request (the close button, the window destroyed, a termination signal) ends the wait at
// once, the run then having no sound output, and is held until Load is over, so that Unload never
// saves a half-restored state.
class LoadWait final : public QObject {
public:
    // `ending` tells whether a termination signal has come; `giveUp` ends the wait for the sound
    // output at once.
    LoadWait(QWidget& window, std::function<bool()> ending, std::function<void()> giveUp);
    ~LoadWait() override;
    LoadWait(const LoadWait&) = delete;
    LoadWait& operator=(const LoadWait&) = delete;

    // Lets pending paint and window-system events run; user input is dropped.
    void paint();
    // The window went away by other means than a close event (destroyed by the window system).
    void requestClose();
    // Load is over: the filter is gone. True when the window is to close now, for a close request
    // or a signal that came meanwhile.
    bool finish();
    bool waiting() const { return waiting_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<bool()> ending_;
    std::function<void()> giveUp_;
    bool waiting_ = true;
    bool closeRequested_ = false;
};

} // namespace lirabel
