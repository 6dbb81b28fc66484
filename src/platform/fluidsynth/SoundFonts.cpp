// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fluidsynth/SoundFonts.h"

namespace lirabel::platform {

// Only paths are returned; whether a file exists is not checked, so loading one may fail.
std::vector<std::string> gmSoundFonts() {
    return {
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf3/default-GM.sf3",
    };
}

} // namespace lirabel::platform
