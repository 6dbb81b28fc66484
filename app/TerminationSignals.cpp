// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace lirabel {
namespace {

int pipeFds[2] = {-1, -1};
std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Which of them the caller left to us: one it set to be ignored (SIGHUP under nohup, SIGINT for a
// job a shell started in the background) stays ignored, as the caller asked.
bool handled[std::size(handledSignals)] = {};

extern "C" void onTerminationSignal(int) {
    // The handler may interrupt any code between a failing call and its look at errno; a full
    // pipe (a signal already waiting to be handled) must not change what that code sees.
    const int savedErrno = errno;
    signalled.store(true, std::memory_order_relaxed);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

void closePipe() {
    for (int& fd : pipeFds) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

bool ignoredByCaller(int sig) {
    struct sigaction current {};
    return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void setHandlers(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        if (handled[i]) sigaction(handledSignals[i], &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals() {
    signalled.store(false, std::memory_order_relaxed);
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        handled[i] = !ignoredByCaller(handledSignals[i]);
    setHandlers(onTerminationSignal, SA_RESTART);
    installed_ = true;
}

TerminationSignals::~TerminationSignals() {
    if (!installed_) return; // the pipe never opened and no handler was installed
    // The handlers go first, so that no signal writes to a pipe that is closing.
    setHandlers(SIG_DFL, 0);
    for (bool& on : handled) on = false;
    notifier_.reset();
    closePipe();
}

void TerminationSignals::listen(std::function<void()> close) {
    close_ = std::move(close);
    if (!installed_ || notifier_) return;
    // A byte already in the pipe makes the notifier fire at the first pump.
    notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
        }
        if (close_) close_();
    });
}

void TerminationSignals::stopListening() {
    notifier_.reset();
    close_ = nullptr;
}

bool TerminationSignals::received() const {
    return signalled.load(std::memory_order_relaxed);
}

} // namespace lirabel
