// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few things the MIDI keyboard asks of a MIDI sequencer, so that what it subscribes to and
// what it reads can be followed without a sequencer device. Capabilities are alsa-lib's port
// capability bits.

#include "platform/input/MidiKeyboard.h"

#include <optional>
#include <vector>

namespace lirabel::platform {

struct SequencerPort {
    int client = 0;
    int port = 0;
    unsigned capabilities = 0;
};

struct SequencerEvent {
    enum class Kind {
        none,        // nothing more has arrived for now
        overrun,     // the input queue overflowed: some events are lost, later ones still come
        portStarted, // a client announced a new port (`port`, capabilities not given)
        note,        // a key pressed or let go (`note`)
        other,       // anything else, meaning nothing here
    } kind = Kind::none;
    SequencerPort port;
    KeyboardNote note{KeyboardNote::Kind::pressed, 0, 0};
};

class Sequencer {
public:
    virtual ~Sequencer() = default;
    // Makes our client with one input port others can subscribe to; never waits.
    virtual KeyboardStatus open(const char* clientName, const char* portName) = 0;
    virtual int client() const = 0;
    virtual int pollDescriptor() const = 0;
    // Subscribes our input port to another client's port.
    virtual bool connectFrom(int client, int port) = 0;
    // Every port of every client there is now.
    virtual std::vector<SequencerPort> ports() = 0;
    virtual std::optional<unsigned> capabilities(int client, int port) = 0;
    // The next event that has arrived, without waiting.
    virtual SequencerEvent next() = 0;
};

} // namespace lirabel::platform
