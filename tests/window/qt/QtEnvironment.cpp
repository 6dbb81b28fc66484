// SPDX-License-Identifier: GPL-3.0-or-later
// One QApplication for the whole test binary, with the program's fonts and the Fusion style, so
// that palette colours and metrics are those of a default desktop.
#include "window/qt/WindowFonts.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// LIRABEL_TEST_LOCALE="LANG|LANGUAGE" runs the binary under that desktop locale, whatever the
// caller's LC_ALL and LC_MESSAGES say; set before the application reads the locale and fontconfig
// its languages.
void pinLocale() {
    const char* pin = std::getenv("LIRABEL_TEST_LOCALE");
    if (!pin) return;
    const std::string value(pin);
    const auto bar = value.find('|');
    setenv("LANG", value.substr(0, bar).c_str(), 1);
    if (bar != std::string::npos) setenv("LANGUAGE", value.substr(bar + 1).c_str(), 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LC_CTYPE");
}

class QtEnvironment final : public testing::Environment {
public:
    void SetUp() override {
        pinLocale();
        static int argc = 1;
        static char name[] = "window_qt_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
        lirabel::window::installWindowFonts();
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
