// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/SharedLibrary.h"

#include <dlfcn.h>

namespace lirabel::platform {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // RTLD_LOCAL: nothing of it leaks into later symbol look-ups of other libraries.
        handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_) return;
    }
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

} // namespace lirabel::platform
