// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace lirabel {

// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, Ctrl+C in a terminal) close the window the
// ordinary way, so the settings are saved as on any close. The handler only writes to a pipe; the
// close runs on the event thread at its next pump.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void()> close);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void()> close_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace lirabel
