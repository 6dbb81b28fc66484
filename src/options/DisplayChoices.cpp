// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/DisplayChoices.h"

#include "core/Languages.h"

namespace lirabel {

// Turns away unknown and already shown codes before touching the form, so the changed flag rises
// only with a real switch.
void chooseLanguage(Lirabel& app, std::string_view code) {
    auto& d = app.form.display;
    if (!isWindowLanguage(code) || d.language == code) return;
    d.language = std::string(code);
    d.changed = true;
}

} // namespace lirabel
