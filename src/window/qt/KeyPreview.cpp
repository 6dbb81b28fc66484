// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/KeyPreview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace lirabel::window {

// Hands one window's key and mouse-button events to a handler through a filter on the application
// object, held from construction to destruction.
KeyPreview::KeyPreview(QWidget& window, std::function<void(QEvent&)> handler)
    : window_(window), handler_(std::move(handler)) {
    QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    // The application object may already be gone, and then there is no filter to remove.
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // windowHandle() is null until the window has a native handle, so nothing matches before
        // that.
        if (watched == window_.windowHandle()) handler_(*event);
        break;
    default: break;
    }
    // False even after the handler ran, so Qt still delivers the event.
    return false;
}

} // namespace lirabel::window
