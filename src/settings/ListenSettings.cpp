// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ListenSettings.h"

#include "settings/SettingValues.h"

namespace lirabel {
namespace {

// Moves the listening choices between the form and the settings file, turning stored text into
// flags and one of two pitches; the changed flag links restoring to saving.
constexpr const char* section = "Listen";

bool readFlag(Lirabel& app, const char* key) {
    return parseSettingNumber(readSetting(app, section, key, 0)).value_or(0) != 0;
}

} // namespace

void restoreListenChoices(Lirabel& app) {
    auto& l = app.form.listen;
    l.microphone.ticked = readFlag(app, "Microphone");
    l.midiKeyboard.ticked = readFlag(app, "MidiKeyboard");
    // Only 442 is kept as stored: 441 parses as a number but still becomes 440.
    l.a4 = parseSettingNumber(readSetting(app, section, "A4", 440)).value_or(440) == 442 ? 442 : 440;
    // Restoring is no choice of the user, so saving straight afterwards writes nothing.
    l.changed = false;
}

void saveListenChoices(Lirabel& app) {
    const auto& l = app.form.listen;
    if (!l.changed) return;
    auto& profile = app.services.profile;
    profile.writeString(section, "Microphone", l.microphone.ticked ? "1" : "0");
    profile.writeString(section, "MidiKeyboard", l.midiKeyboard.ticked ? "1" : "0");
    profile.writeString(section, "A4", l.a4 == 442 ? "442" : "440");
}

} // namespace lirabel
