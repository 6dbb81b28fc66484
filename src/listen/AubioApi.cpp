// SPDX-License-Identifier: GPL-3.0-or-later
#include "AubioApi.h"
#include "listen/PitchLibrary.h"

#include <dlfcn.h>

namespace lirabel::listen {
namespace {

void* openAubio() {
    // RTLD_LOCAL: nothing of it leaks into later symbol look-ups of other libraries. It stays
    // loaded for the rest of the process, like the sound libraries.
    return ::dlopen("libaubio.so.5", RTLD_NOW | RTLD_LOCAL);
}

} // namespace

const AubioApi* aubioApi() {
    static const AubioApi* const api = []() -> const AubioApi* {
        void* const library = openAubio();
        if (!library) return nullptr;
        static AubioApi table;
        bool complete = true;
#define LIRABEL_AUBIO_RESOLVE(name)                                                                          \
    table.name = reinterpret_cast<decltype(table.name)>(::dlsym(library, #name));                            \
    complete = complete && table.name != nullptr;
        LIRABEL_AUBIO_FUNCTIONS(LIRABEL_AUBIO_RESOLVE)
#undef LIRABEL_AUBIO_RESOLVE
        return complete ? &table : nullptr;
    }();
    return api;
}

bool pitchLibraryLoads() {
    return aubioApi() != nullptr;
}

} // namespace lirabel::listen
