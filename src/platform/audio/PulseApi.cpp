// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/PulseApi.h"

#include "platform/audio/SharedLibrary.h"

namespace lirabel::platform {

// Expands the list in PulseApi.h into one lookup per name on a static table; after the first miss
// the rest are skipped, and the result, null included, is kept for later calls.
const PulseApi* pulseApi() {
    static const PulseApi* const api = []() -> const PulseApi* {
        static const SharedLibrary library{"libpulse.so.0"};
        static PulseApi table;
        bool complete = library.loaded();
#define LIRABEL_PULSE_RESOLVE(name) complete = complete && library.resolve(table.name, #name);
        LIRABEL_PULSE_FUNCTIONS(LIRABEL_PULSE_RESOLVE)
#undef LIRABEL_PULSE_RESOLVE
        return complete ? &table : nullptr;
    }();
    return api;
}

} // namespace lirabel::platform
