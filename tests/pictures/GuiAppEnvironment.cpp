// SPDX-License-Identifier: GPL-3.0-or-later
// One QGuiApplication for the whole test binary (offscreen under ctest): the pictures need fonts.
// It is never destroyed, so that the pictures kept by the catalogue's cache outlive no application.

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

class GuiAppEnvironment final : public testing::Environment {
public:
    void SetUp() override {
        if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc_, argv_);
    }

private:
    int argc_ = 1;
    char name_[32] = "pictures_tests";
    char* argv_[2] = {name_, nullptr};
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new GuiAppEnvironment);

} // namespace
