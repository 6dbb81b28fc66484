// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

namespace lirabel {

// Calls `gone` once when the window system destroys the native window behind `window` while Qt
// still holds it: another X client did it (`xdotool windowclose`, a session ending, a window
// manager cleaning up after a crash). Qt itself takes no notice, so without this the program would
// run on with no window, its note sounding and its settings never saved. A window Qt destroys and
// makes anew (a change of flags) is not this: by then the widget names the new one.
class WindowDestroyed final : public QAbstractNativeEventFilter {
public:
    WindowDestroyed(const QWidget& window, std::function<void()> gone);
    ~WindowDestroyed() override;
    WindowDestroyed(const WindowDestroyed&) = delete;
    WindowDestroyed& operator=(const WindowDestroyed&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& window_;
    std::function<void()> gone_;
};

} // namespace lirabel
