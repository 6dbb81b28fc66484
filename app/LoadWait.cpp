// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoadWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace lirabel {

LoadWait::LoadWait(QWidget& window) : window_(window) {
    window_.installEventFilter(this);
}

LoadWait::~LoadWait() {
    window_.removeEventFilter(this);
}

void LoadWait::paint() {
    if (!waiting_) return;
    // Input is not lost: Qt delivers it at the next full pump, once Load is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void LoadWait::finish() {
    waiting_ = false;
    window_.removeEventFilter(this);
    if (closeRequested_) window_.close();
}

bool LoadWait::eventFilter(QObject* watched, QEvent* event) {
    if (waiting_ && watched == &window_ && event->type() == QEvent::Close) {
        closeRequested_ = true;
        event->ignore();
        return true;
    }
    return false;
}

} // namespace lirabel
