// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/QtWindowPlacement.h"

#include "window/qt/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace lirabel::window {
namespace {

void showRaised(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

QList<QRect> availableAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
    return areas;
}

} // namespace

bool platformReportsWindowPositions(const QString& platformName) {
    return !platformName.startsWith(QLatin1String("wayland"), Qt::CaseInsensitive);
}

QtWindowPlacement::QtWindowPlacement()
    : positionsKnown_(platformReportsWindowPositions(QGuiApplication::platformName())) {}

void QtWindowPlacement::show() {
    if (window_) showRaised(*window_);
}

void QtWindowPlacement::moveAndShow(platform::Point topLeft) {
    if (!window_) return;
    // Before the first show the frame is not known yet; the client size stands in for it.
    const QRect frame(QPoint(topLeft.x, topLeft.y), window_->frameGeometry().size());
    window_->move(keepReachable(frame, availableAreas()));
    showRaised(*window_);
}

std::optional<platform::Point> QtWindowPlacement::normalTopLeft() const {
    if (!window_ || !positionsKnown_) return std::nullopt;
    QPoint p = window_->pos();
    if (window_->isMaximized() || window_->isFullScreen()) {
        // normalGeometry is the client rectangle; shift it by the frame's left and top edges.
        const QPoint frameEdge = window_->geometry().topLeft() - window_->frameGeometry().topLeft();
        p = window_->normalGeometry().topLeft() - frameEdge;
    }
    // A minimised window keeps the position it had before; pos() still reports it.
    return platform::Point{p.x(), p.y()};
}

} // namespace lirabel::window
