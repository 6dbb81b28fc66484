// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayLost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace lirabel {
namespace {

// The message handler and the exit handler are the process's own, so their target is too.
DisplayLost* armed = nullptr;
std::function<void()> saveOnLoss;
QtMessageHandler chained = nullptr;
std::atomic<bool> saved{false};

bool onEventThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool connectionBroken() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
}

// Once, whichever of the two ways comes first; a warning the save itself raises finds it done.
void saveOnce() {
    if (!armed || saved.exchange(true) || !onEventThread()) return;
    if (saveOnLoss) saveOnLoss();
    std::fputs("lirabel: display lost; settings saved\n", stderr);
    std::fflush(nullptr);
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (chained) chained(type, context, message);
    if (!DisplayLost::isLossMessage(message) || !armed || !onEventThread()) return;
    saveOnce();
    // The toolkit calls exit(1) next, which would run the teardown of libraries that still hold
    // threads and a display that is gone; end here with the same status instead.
    std::_Exit(1);
}

extern "C" void atExit() {
    if (armed && !saved.load() && connectionBroken()) saveOnce();
}

} // namespace

bool DisplayLost::isLossMessage(const QString& message) {
    return message.startsWith(QLatin1String("The X11 connection broke"));
}

DisplayLost::DisplayLost(std::function<void()> save) {
    saveOnLoss = std::move(save);
    saved.store(false);
    armed = this;
    previous_ = qInstallMessageHandler(onMessage);
    chained = previous_;
    static const bool atExitRegistered = std::atexit(atExit) == 0;
    (void)atExitRegistered;
}

DisplayLost::~DisplayLost() {
    qInstallMessageHandler(previous_);
    chained = nullptr;
    armed = nullptr;
    saveOnLoss = nullptr;
}

} // namespace lirabel
