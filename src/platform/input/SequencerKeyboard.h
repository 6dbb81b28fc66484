// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The MIDI keyboard over a sequencer: a client named "リラベル" with one input port that subscribes
// itself to every readable port of the other clients, and to each new one as the system announces
// it, and reads the notes played on them.

#include "platform/input/MidiKeyboard.h"
#include "platform/input/Sequencer.h"

#include <memory>

namespace lirabel::platform {

class SequencerKeyboard final : public MidiKeyboard {
public:
    explicit SequencerKeyboard(std::unique_ptr<Sequencer> sequencer);

    KeyboardStatus status() const override { return status_; }
    int pollDescriptor() const override;
    void drain(const std::function<void(const KeyboardNote&)>& onNote) override;

    int subscriptionCount() const { return subscriptions_; }

private:
    void subscribeIfWorth(int client, int port, unsigned capabilities);

    std::unique_ptr<Sequencer> sequencer_;
    KeyboardStatus status_ = KeyboardStatus::noSequencer;
    int subscriptions_ = 0;
};

} // namespace lirabel::platform
