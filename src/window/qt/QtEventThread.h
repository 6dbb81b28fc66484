// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "microphone/EventThread.h"

#include <QObject>

#include <functional>
#include <memory>

namespace lirabel::window {

// The event thread as Qt runs it: a post is a queued call on this object, a timer a QTimer. Made
// and destroyed on the event thread; whatever posts to it from another thread must have stopped
// (its thread joined) before it is destroyed, and the calls still queued then are dropped unrun.
class QtEventThread final : public QObject, public EventThread {
public:
    QtEventThread() = default;

    void post(std::function<void()> call) override;
    std::unique_ptr<OneShotTimer> oneShot(int intervalMs, Precision precision,
                                          std::function<void()> fired) override;
};

} // namespace lirabel::window
