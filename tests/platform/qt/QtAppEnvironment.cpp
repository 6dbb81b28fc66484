// SPDX-License-Identifier: GPL-3.0-or-later
// One QApplication for the whole test binary, on the platform the environment names (offscreen
// under ctest).

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class QtAppEnvironment final : public testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[32] = "platform_qt_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new QtAppEnvironment);

} // namespace
