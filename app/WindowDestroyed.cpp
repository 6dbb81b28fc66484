// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowDestroyed.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace lirabel {

WindowDestroyed::WindowDestroyed(const QWidget& window, std::function<void()> gone)
    : window_(window), gone_(std::move(gone)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowDestroyed::~WindowDestroyed() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowDestroyed::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!gone_ || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event another client sent; a destruction is told by the server.
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    const QWindow* handle = window_.windowHandle();
    if (!handle || destroyed->window != static_cast<xcb_window_t>(handle->winId())) return false;
    // Called after this event is over: the call closes the window, which must not run inside
    // Qt's own handling of the window system's events.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::exchange(gone_, nullptr),
                              Qt::QueuedConnection);
    return false;
}

} // namespace lirabel
