// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace lirabel {

// Calls `then` once, on the event loop, right after the window's first frame has been painted.
class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget& window, std::function<void()> then);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<void()> then_;
};

} // namespace lirabel
