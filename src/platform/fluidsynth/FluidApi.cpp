// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fluidsynth/FluidApi.h"

#include "platform/audio/SharedLibrary.h"

namespace lirabel::platform {

// The first call looks up each function by name into one static table; its result, null included,
// is kept, so a failed load is not tried again.
const FluidApi* fluidApi() {
    static const FluidApi* const api = []() -> const FluidApi* {
        static const SharedLibrary library{"libfluidsynth.so.3"};
        static FluidApi table;
        bool complete = library.loaded();
// After one failed look-up the short circuit skips the rest, leaving their slots null.
#define LIRABEL_FLUID_RESOLVE(name) complete = complete && library.resolve(table.name, #name);
        LIRABEL_FLUID_FUNCTIONS(LIRABEL_FLUID_RESOLVE)
#undef LIRABEL_FLUID_RESOLVE
        if (!complete) return nullptr;
        // Runs only after the completeness check, since it calls through the table.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            table.fluid_set_log_function(level, nullptr, nullptr);
        return &table;
    }();
    return api;
}

} // namespace lirabel::platform
