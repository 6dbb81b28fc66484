// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/MicrophoneNotes.h"

#include "commands/Dispatch.h"

namespace lirabel {

namespace {
// Turns the listening rule's onsets and ends into played-note presses and releases, keeping at
// most one note as sounding.
constexpr HeardSource source = HeardSource::microphone;
}

std::optional<int> MicrophoneNotes::take(Lirabel& app, const listen::RuleEvent& event) {
    const int note = event.judgement.heardNote;
    if (event.kind == listen::RuleEvent::Kind::ended) {
        // A late end of an earlier note must not clear a newer one: with 62 sounding, an end of 60
        // leaves sounding_ at 62.
        if (note == sounding_) sounding_ = -1;
        playedNoteUp(app, source, note);
        return std::nullopt;
    }
    if (sounding_ >= 0) playedNoteUp(app, source, sounding_);
    sounding_ = note;
    if (!playedNoteDown(app, source, note)) return std::nullopt;
    return note;
}

void MicrophoneNotes::clear(Lirabel& app) {
    sounding_ = -1;
    app.heard.clear(source);
}

} // namespace lirabel
