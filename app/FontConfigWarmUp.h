// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace lirabel {

// Reads the font configuration (dozens of XML files) and its caches on a thread of its own while
// the main thread connects to the display, so that the window's first text does not wait for it.
// Qt's font database uses the same process-wide configuration.
//
// The configuration is the desktop's own, with one rule added: of the installed fonts only the
// faces the window draws from are seen. Qt lists every font it sees into its database and sorts
// them when it looks for a face, and the window needs a handful of the desktop's hundreds. Should
// a role have none of its faces installed, the desktop's configuration is used unchanged, so that
// whatever fonts there are stand in as before.
class FontConfigWarmUp {
public:
    // `roles`: for each role, its family names (UTF-8) in order of preference.
    explicit FontConfigWarmUp(std::vector<std::vector<std::string>> roles);
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Returns once the configuration is in place; call before the first font is asked for, so
    // that nothing is listed from a configuration about to be replaced.
    void wait();

private:
    std::thread thread_;
};

} // namespace lirabel
