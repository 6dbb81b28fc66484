// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoadWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace lirabel {
namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
    }
}

} // namespace

// On the application, so that it sees every event first: the window's own key preview and the
// controls never get the input of the wait.
LoadWait::LoadWait(QWidget& window, std::function<bool()> ending, std::function<void()> giveUp)
    : window_(window), ending_(std::move(ending)), giveUp_(std::move(giveUp)) {
    QCoreApplication::instance()->installEventFilter(this);
}

LoadWait::~LoadWait() {
    QCoreApplication::instance()->removeEventFilter(this);
}

void LoadWait::paint() {
    if (!waiting_) return;
    // User input is let through here only to be dropped by the filter.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    // The signals' own notifier does not run here: their flag is read instead.
    if (!closeRequested_ && ending_ && ending_()) requestClose();
}

void LoadWait::requestClose() {
    closeRequested_ = true;
    if (waiting_ && giveUp_) giveUp_();
}

bool LoadWait::finish() {
    waiting_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
    return closeRequested_ || (ending_ && ending_());
}

bool LoadWait::eventFilter(QObject* watched, QEvent* event) {
    if (!waiting_) return false;
    if (watched == &window_ && event->type() == QEvent::Close) {
        event->ignore();
        requestClose();
        return true;
    }
    return isUserInput(event->type());
}

} // namespace lirabel
