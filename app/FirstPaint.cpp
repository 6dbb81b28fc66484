// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace lirabel {

FirstPaint::FirstPaint(QWidget& window, std::function<void()> then)
    : window_(window), then_(std::move(then)) {
    window_.installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Paint && then_) {
        window_.removeEventFilter(this);
        // The backing store is flushed after the paint; a zero timer runs after that.
        QTimer::singleShot(0, this, std::exchange(then_, nullptr));
    }
    return false;
}

} // namespace lirabel
