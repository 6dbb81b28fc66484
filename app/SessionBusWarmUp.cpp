// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBusWarmUp.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <atomic>

namespace lirabel {
namespace {

// The one waiting for an application object; a start routine is a plain function.
std::atomic<SessionBusWarmUp*> pending{nullptr};

} // namespace

SessionBusWarmUp::SessionBusWarmUp() {
    pending.store(this);
    // Run by each application object's construction, once its event dispatcher exists.
    static const bool added = [] {
        qAddPreRoutine(&SessionBusWarmUp::start);
        return true;
    }();
    (void)added;
}

SessionBusWarmUp::~SessionBusWarmUp() {
    wait();
}

void SessionBusWarmUp::start() {
    SessionBusWarmUp* self = pending.exchange(nullptr);
    if (!self) return;
    self->thread_ = std::thread([] { QDBusConnection::sessionBus(); });
}

void SessionBusWarmUp::wait() {
    SessionBusWarmUp* self = this;
    pending.compare_exchange_strong(self, nullptr); // no application came: nothing to start
    if (thread_.joinable()) thread_.join();
}

} // namespace lirabel
