// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/SequencerEvents.h"

namespace lirabel::platform {

// Turns raw ALSA events into the plain values the keyboard works with, and picks the ports it
// subscribes to. decodeSequencerEvent settles port announcements itself and passes the rest to
// translateSequencerEvent, whose nullopt becomes Kind::other. No state is kept between calls.
std::optional<KeyboardNote> translateSequencerEvent(const snd_seq_event_t& event) {
    const auto& n = event.data.note;
    switch (event.type) {
    case SND_SEQ_EVENT_NOTEON:
        return KeyboardNote{n.velocity > 0 ? KeyboardNote::Kind::pressed : KeyboardNote::Kind::released,
                            n.note & 0x7f, n.channel & 0x0f};
    case SND_SEQ_EVENT_NOTEOFF:
        return KeyboardNote{KeyboardNote::Kind::released, n.note & 0x7f, n.channel & 0x0f};
    default: return std::nullopt;
    }
}

SequencerEvent decodeSequencerEvent(const snd_seq_event_t& event) {
    SequencerEvent out;
    if (event.type == SND_SEQ_EVENT_PORT_START) {
        out.kind = SequencerEvent::Kind::portStarted;
        out.port = {event.data.addr.client, event.data.addr.port, 0};
    } else if (const auto note = translateSequencerEvent(event)) {
        out.kind = SequencerEvent::Kind::note;
        out.note = *note;
    } else {
        // Not Kind::none, which would end the keyboard's drain loop with later events still
        // queued.
        out.kind = SequencerEvent::Kind::other;
    }
    return out;
}

bool worthSubscribing(int ourClient, int client, unsigned capabilities) {
    if (client == ourClient || client == SND_SEQ_CLIENT_SYSTEM) return false;
    constexpr unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    // Both bits are required: a port with SND_SEQ_PORT_CAP_READ alone leaves a masked value that
    // differs from readable.
    if ((capabilities & readable) != readable) return false;
    return (capabilities & SND_SEQ_PORT_CAP_NO_EXPORT) == 0;
}

} // namespace lirabel::platform
