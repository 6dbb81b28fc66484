// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace lirabel::platform {

// The General MIDI soundfonts the synthesizer tries, best first: TimGM6mb, then whatever the system
// names as its default GM soundfont.
std::vector<std::string> gmSoundFonts();

} // namespace lirabel::platform
