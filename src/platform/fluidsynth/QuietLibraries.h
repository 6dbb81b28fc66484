// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lirabel::platform {

// The program writes no log: FluidSynth's messages of every level and alsa-lib's error printing are
// switched off for the whole process. Safe to call more than once.
void silenceSoundLibraries();

} // namespace lirabel::platform
