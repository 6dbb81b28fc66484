// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace lirabel {

// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, Ctrl+C in a terminal) close the window the
// ordinary way, so the settings are saved as on any close and the program ends with status 0.
// The handlers go on at construction, before there is an application or a window, so that no
// signal of a slow start ends the process by its default action; until listen() a signal is only
// kept. The handler writes to a pipe and sets a flag; the close runs on the event thread at its
// next pump. A signal the caller set to be ignored (nohup, a background job) is left ignored.
class TerminationSignals final : public QObject {
public:
    TerminationSignals();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // From now on each signal calls `close` on the event loop, a signal kept so far included.
    // Needs the application object.
    void listen(std::function<void()> close);
    // Back to only keeping them, before the application object goes.
    void stopListening();
    // Whether a signal has come, handled or not; for the waits that run no socket notifiers.
    bool received() const;

private:
    std::function<void()> close_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};

} // namespace lirabel
