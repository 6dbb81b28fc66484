// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A private PulseAudio server with a null output, on a socket of its own (other servers on the
// machine are left alone), and a socket that accepts connections and never answers, as a hung
// server does.

#include <string>
#include <sys/types.h>

namespace lirabel::test {

class TestSoundServer {
public:
    TestSoundServer();
    ~TestSoundServer();
    TestSoundServer(const TestSoundServer&) = delete;
    TestSoundServer& operator=(const TestSoundServer&) = delete;

    static bool installed();
    // Starts the server (again) on the same socket; false when it did not come up.
    bool start();
    // Ends it at once, as a crash would.
    void kill();
    // Stops it where it is (SIGSTOP), as a hung server: its socket still takes connections and
    // nothing more is sent or answered. kill() ends it all the same.
    void hang();
    // Records the null output's monitor (and throws it away), as a listener does: a null output
    // nobody listens to plays in long blocks and answers a new stream late.
    void listen();
    std::string address() const { return "unix:" + socket_; }

private:
    std::string folder_;
    std::string socket_;
    pid_t pid_ = -1;
    pid_t listener_ = -1;
};

// Listens and never accepts or answers.
class HungSocket {
public:
    HungSocket();
    ~HungSocket();
    HungSocket(const HungSocket&) = delete;
    HungSocket& operator=(const HungSocket&) = delete;
    std::string address() const { return "unix:" + path_; }

private:
    std::string folder_;
    std::string path_;
    int fd_ = -1;
};

} // namespace lirabel::test
