// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fluidsynth.h>

namespace lirabel::platform {

// The part of libfluidsynth the synthesizer uses, resolved at run time on the synthesizer's own
// thread: the program is not linked with libfluidsynth, so its sixty-odd dependencies are mapped
// while the window starts, not before it.
#define LIRABEL_FLUID_FUNCTIONS(X)                                                                           \
    X(new_fluid_settings)                                                                                    \
    X(delete_fluid_settings)                                                                                 \
    X(fluid_settings_setnum)                                                                                 \
    X(fluid_settings_setint)                                                                                 \
    X(new_fluid_synth)                                                                                       \
    X(delete_fluid_synth)                                                                                    \
    X(fluid_is_soundfont)                                                                                    \
    X(fluid_synth_sfload)                                                                                    \
    X(fluid_synth_noteon)                                                                                    \
    X(fluid_synth_noteoff)                                                                                   \
    X(fluid_synth_program_change)                                                                            \
    X(fluid_synth_write_float)                                                                               \
    X(fluid_synth_get_active_voice_count)                                                                    \
    X(fluid_set_log_function)

struct FluidApi {
#define LIRABEL_FLUID_SLOT(name) decltype(&::name) name = nullptr;
    LIRABEL_FLUID_FUNCTIONS(LIRABEL_FLUID_SLOT)
#undef LIRABEL_FLUID_SLOT
};

// Loads libfluidsynth once per process and switches its messages off (the program writes no log);
// null when it is not installed or lacks a function.
const FluidApi* fluidApi();

} // namespace lirabel::platform
