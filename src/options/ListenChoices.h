// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

#include <string>

namespace lirabel {

// The context menu's handling. A device whose tick is cleared, or which can no longer be used,
// lets go of every note it was playing, so no answer waits for a note that can no longer end.
void chooseListenDevice(Lirabel& app, HeardSource source, bool ticked);
void chooseReferencePitch(Lirabel& app, int a4);

// What the platform found: whether the device can be used here, and a short reason when not. The
// kept tick stays as it is either way.
void setListenDeviceAvailable(Lirabel& app, HeardSource source, bool available, std::string reason = {});

ListenItem& listenItem(Lirabel& app, HeardSource source);

} // namespace lirabel
