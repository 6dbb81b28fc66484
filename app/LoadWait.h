// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace lirabel {

// While Load waits for the sound output to be counted, the window paints and takes nothing else.
// Keys and clicks made meanwhile are dropped, like presses on a window that is not there yet: the
// controls painted then do not show the restored choices, so a click kept for later would act on
// what the user never saw (a box that looked empty, clicked to tick it, would end up cleared). A
// close request is held until Load is over, so that Unload never saves a half-restored state.
class LoadWait final : public QObject {
public:
    explicit LoadWait(QWidget& window);
    ~LoadWait() override;
    LoadWait(const LoadWait&) = delete;
    LoadWait& operator=(const LoadWait&) = delete;

    // Lets pending paint and window-system events run; user input is dropped.
    void paint();
    // Load is over: a close request that came meanwhile is carried out now.
    void finish();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    bool waiting_ = true;
    bool closeRequested_ = false;
};

} // namespace lirabel
