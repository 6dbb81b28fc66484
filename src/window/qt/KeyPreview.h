// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace lirabel::window {

// Shows every key and mouse-button event of one top-level window to a handler, exactly once and
// before the widget it is meant for, and never consumes it.
//
// The filter sits on the application and looks only at events addressed to the window's QWindow.
// Each event from the window system enters there once and is then forwarded inside Qt to the focus
// widget, and, when that widget ignores it, on to its parents; a filter on the widgets would see
// one key press at every step of that walk. Nested event loops inside the handler do not change
// this: every nested event is again one entry through the QWindow.
class KeyPreview final : public QObject {
public:
    KeyPreview(QWidget& window, std::function<void(QEvent&)> handler);
    ~KeyPreview() override;
    KeyPreview(const KeyPreview&) = delete;
    KeyPreview& operator=(const KeyPreview&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<void(QEvent&)> handler_;
};

} // namespace lirabel::window
