// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTranslator>

#include <memory>
#include <string>

namespace lirabel::window {

// The translation of the window's captions, installed into the application: none for the
// language they are written in, else the one built into the program for that language. Qt then
// sends every widget a LanguageChange, on which they set their captions again.
class WindowTranslation {
public:
    // Shows the window in the language with this code. A language with no translation here
    // leaves the window in the language of its captions; asking again changes nothing.
    void show(const std::string& code);

private:
    std::string asked_;
    std::unique_ptr<QTranslator> translator_;
};

} // namespace lirabel::window
