// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The MIDI keyboard seam: whether one can be listened to at all, a descriptor for the event loop to
// watch, and the notes that arrived, handed over on the caller's thread.

#include <functional>

namespace lirabel::platform {

enum class KeyboardStatus {
    ready,
    noSequencer, // the system has no MIDI sequencer (no /dev/snd/seq)
    openFailed,  // it has one, but it would not let us in
};

struct KeyboardNote {
    enum class Kind { pressed, released } kind;
    int note;    // MIDI note number, as written on the keyboard's keys
    int channel; // 0..15
};

class MidiKeyboard {
public:
    virtual ~MidiKeyboard() = default;
    virtual KeyboardStatus status() const = 0;
    // Readable when events are waiting; -1 when not ready.
    virtual int pollDescriptor() const = 0;
    // Hands over every note that has arrived, without waiting for more.
    virtual void drain(const std::function<void(const KeyboardNote&)>& onNote) = 0;
};

} // namespace lirabel::platform
