// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace lirabel {

// FcInit is safe to call from several threads: whichever comes second waits for, or reuses, the
// configuration the first one loaded.
FontConfigWarmUp::FontConfigWarmUp() : thread_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (thread_.joinable()) thread_.join();
}

} // namespace lirabel
