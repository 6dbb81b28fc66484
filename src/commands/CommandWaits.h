// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/HeardNotes.h"
#include "core/Lirabel.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace lirabel {

// A window event that arrived while the running command only waited out time, kept in order until
// that wait is cut short and the command is over.
struct HeldBackEvent {
    enum class Kind : std::uint8_t { keyDown, keyRepeat, keyUp, played } kind;
    int code; // key code, or the MIDI number of a played note
    HeardSource source = HeardSource::microphone;
    std::int64_t atMs = noInputTime; // the event's own time on the monotonic clock, where known
};

// What a command loop waits for while it lets the window's events run.
enum class WaitKind : std::uint8_t {
    none,      // no loop is pumping: the toolkit's own event loop, between commands
    held,      // a key, button or played note still held; heldStill() says whether it still is
    timeAlone, // only time: a least note, a lamp's lit ticks, closing ticks, a flash
    chord,     // a valve chord still forming
};

// The command loops' bookkeeping of one program run, kept in the run's context (Lirabel::waits).
struct CommandWaits {
    WaitKind kind = WaitKind::none;
    const std::function<bool()>* heldStill = nullptr; // for WaitKind::held
    std::deque<HeldBackEvent> heldBack;
    // A right answer's green lamp whose lit ticks a valve key cut short: it stays lit for the chord
    // window that key opens, whose judgement sets both lamps, and goes idle once that key has run
    // without one.
    bool greenOwedIdle = false;
    long judgementsShown = 0; // lamps set by a judgement, ever
};

// The run's bookkeeping, made the first time a command needs it.
inline CommandWaits& waitsOf(Lirabel& app) {
    if (!app.waits) app.waits = std::make_shared<CommandWaits>();
    return *app.waits;
}

// How many window events are held back now (none before any command has run).
inline std::size_t heldBackCount(const Lirabel& app) {
    return app.waits ? app.waits->heldBack.size() : 0;
}

} // namespace lirabel
