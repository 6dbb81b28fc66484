// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fluidsynth/QuietLibraries.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

namespace lirabel::platform {
namespace {

// An empty handler is needed because passing null to alsa-lib would bring back its default
// printing.
void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void silenceSoundLibraries() {
    // A null function makes FluidSynth discard that level.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
    snd_lib_error_set_handler(&dropAlsaError);
}

} // namespace lirabel::platform
