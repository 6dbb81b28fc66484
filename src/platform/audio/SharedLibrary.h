// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace lirabel::platform {

// A shared library opened at run time, so that it and everything it depends on are mapped only
// when, and on whichever thread, it is first needed. The library stays loaded for the rest of the
// process: the sound libraries start threads and register handlers that must not outlive their code.
class SharedLibrary {
public:
    // Tries each name in turn (sonames, most specific first).
    explicit SharedLibrary(std::initializer_list<const char*> names);
    bool loaded() const { return handle_ != nullptr; }
    void* symbol(const char* name) const;

    // Fills `slot` with the symbol `name`; false when the library or the symbol is missing.
    template <class F>
    bool resolve(F& slot, const char* name) const {
        slot = reinterpret_cast<F>(symbol(name));
        return slot != nullptr;
    }

private:
    void* handle_ = nullptr;
};

} // namespace lirabel::platform
