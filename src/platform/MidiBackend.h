// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace lirabel::platform {

// An opened output; 0 means none was opened.
using MidiHandle = std::uintptr_t;

// The system's MIDI output in its smallest form: count, open the default output, send one packed
// short message (status in bits 0-7, data 1 in 8-15, data 2 in 16-23), close. Sends on a null
// handle are rejected silently, as a real MIDI layer does.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    virtual int deviceCount() = 0;
    virtual MidiHandle openDefault() = 0;
    virtual void shortMessage(MidiHandle out, std::uint32_t message) = 0;
    virtual void close(MidiHandle out) = 0;
};

} // namespace lirabel::platform
