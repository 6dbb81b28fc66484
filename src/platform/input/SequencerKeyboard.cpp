// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/SequencerKeyboard.h"

#include "platform/input/SequencerEvents.h"

#include <utility>

namespace lirabel::platform {

// Opens the sequencer once, subscribes to the ports worth hearing, then on each drain reads
// whatever has arrived. A null sequencer_ marks a keyboard that cannot be used, so pollDescriptor
// and drain test it first. Ports found at the start and ports announced later pass through the
// same subscribeIfWorth.
SequencerKeyboard::SequencerKeyboard(std::unique_ptr<Sequencer> sequencer)
    : sequencer_(std::move(sequencer)) {
    if (!sequencer_) return;
    status_ = sequencer_->open("リラベル", "入力");
    if (status_ != KeyboardStatus::ready) {
        sequencer_.reset();
        return;
    }
    // New clients and ports are announced there; we follow them to subscribe as they appear.
    sequencer_->connectFrom(SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    // Listed after subscribing to the announcements, so a port that appears between the two steps
    // is not missed.
    for (const SequencerPort& p : sequencer_->ports()) subscribeIfWorth(p.client, p.port, p.capabilities);
}

int SequencerKeyboard::pollDescriptor() const {
    return sequencer_ ? sequencer_->pollDescriptor() : -1;
}

void SequencerKeyboard::subscribeIfWorth(int client, int port, unsigned capabilities) {
    // Counts only connections that succeeded; the announce subscription does not come through
    // here.
    if (worthSubscribing(sequencer_->client(), client, capabilities) && sequencer_->connectFrom(client, port))
        ++subscriptions_;
}

void SequencerKeyboard::drain(const std::function<void(const KeyboardNote&)>& onNote) {
    if (!sequencer_) return;
    for (;;) {
        const SequencerEvent ev = sequencer_->next();
        switch (ev.kind) {
        case SequencerEvent::Kind::none: return;
        case SequencerEvent::Kind::overrun:
        case SequencerEvent::Kind::other: break;
        case SequencerEvent::Kind::portStarted:
            // The announcement gives no capabilities, so they are asked for; without an answer the
            // port is skipped.
            if (const auto caps = sequencer_->capabilities(ev.port.client, ev.port.port))
                subscribeIfWorth(ev.port.client, ev.port.port, *caps);
            break;
        case SequencerEvent::Kind::note: onNote(ev.note); break;
        }
    }
}

} // namespace lirabel::platform
