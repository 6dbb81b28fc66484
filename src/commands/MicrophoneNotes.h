// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The microphone's notes as the drill holds them. An instrument sounds one note at a time, so a
// new onset ends the note heard before it; an end lets go of the note that ended. Each fresh onset
// is handed back to be judged as a window event of its own, like a MIDI key's press.

#include "core/Lirabel.h"
#include "listen/PlayedNoteRule.h"

#include <optional>

namespace lirabel {

class MicrophoneNotes {
public:
    // What the listening rule found. Returns the note to judge, when the onset is a fresh one.
    std::optional<int> take(Lirabel& app, const listen::RuleEvent& event);
    // The microphone closed: a note heard then can no longer end.
    void clear(Lirabel& app);

    int sounding() const { return sounding_; }

private:
    int sounding_ = -1; // the judged note still sounding, as the model holds it
};

} // namespace lirabel
