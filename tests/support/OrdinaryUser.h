// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Permission checks bite only an ordinary user: root reads and writes whatever the modes say.
// asOrdinaryUser runs a test body as the user it is when that is not root; as root it runs the
// body in a forked child that has dropped to the "nobody" account, whose failures are printed
// there and fail the test here.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace lirabel::test {

// Nothing when the body ran as an ordinary user; otherwise why it could not (the test skips).
// folder: handed over to that user, so the body can build its fixture there.
[[nodiscard]] inline std::optional<std::string> asOrdinaryUser(const std::string& folder,
                                                               const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return std::nullopt;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == 0) return "no unprivileged account \"nobody\" to run as";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    if (::chown(folder.c_str(), uid, gid) != 0) return "the test folder cannot be given to nobody";

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return "no child process for the unprivileged run";
    if (child == 0) {
        constexpr int cannotDrop = 77;
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0)
            ::_exit(cannotDrop);
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception: " << e.what();
        }
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return "privileges could not be dropped";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run as user nobody failed (its failures are printed above), status " << status;
    return std::nullopt;
}

} // namespace lirabel::test
