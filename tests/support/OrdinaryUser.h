// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Permission checks bite only an ordinary user: root reads and writes whatever the modes say.
// asOrdinaryUser runs a test body as the user it is when that is not root; as root it runs the
// body in a forked child that has dropped to the "nobody" account, whose failures are printed
// there and fail the test here.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace lirabel::test {

// folder: the test's fixture folder, handed over to that user so the body can build its fixture
// there. Where the body cannot run as an ordinary user, the test fails with the reason: a
// permission test that did not run has not shown anything.
inline void asOrdinaryUser(const std::string& folder, const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == 0) {
        ADD_FAILURE() << "no unprivileged account \"nobody\" to run the permission test as";
        return;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    if (::chown(folder.c_str(), uid, gid) != 0) {
        ADD_FAILURE() << "the test folder " << folder
                      << " cannot be given to nobody: " << std::strerror(errno);
        return;
    }

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "no child process for the run as nobody: " << std::strerror(errno);
        return;
    }
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0) {
            ADD_FAILURE() << "privileges could not be dropped to nobody";
        } else if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
            // A folder above it that only its owner may enter ($TMPDIR in a private folder).
            ADD_FAILURE() << "user nobody cannot reach the test folder " << folder << ": "
                          << std::strerror(errno);
        } else {
            try {
                body();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "exception: " << e.what();
            }
        }
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run as user nobody failed (its failures are printed above), status " << status;
}

} // namespace lirabel::test
