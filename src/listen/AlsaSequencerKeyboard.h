// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The MIDI keyboard through the ALSA sequencer: a client named "リラベル" with one input port that
// subscribes itself to every readable port of the other clients, and to each new one as the system
// announces it. Opening never waits: without a sequencer device it reports noSequencer at once.

#include "listen/MidiKeyboard.h"

#include <string>

namespace lirabel::listen {

class AlsaSequencerKeyboard final : public MidiKeyboard {
public:
    static constexpr const char* devicePath = "/dev/snd/seq";

    // `device` is only looked at for existence; alsa-lib opens its own default sequencer.
    explicit AlsaSequencerKeyboard(const std::string& device = devicePath);
    ~AlsaSequencerKeyboard() override;
    AlsaSequencerKeyboard(const AlsaSequencerKeyboard&) = delete;
    AlsaSequencerKeyboard& operator=(const AlsaSequencerKeyboard&) = delete;

    KeyboardStatus status() const override { return status_; }
    int pollDescriptor() const override { return pollFd_; }
    void drain(const std::function<void(const KeyboardNote&)>& onNote) override;

    int subscriptionCount() const { return subscriptions_; }

private:
    void subscribeToExisting();
    void subscribeTo(int client, int port);

    KeyboardStatus status_ = KeyboardStatus::noSequencer;
    snd_seq_t* seq_ = nullptr;
    int client_ = -1;
    int port_ = -1;
    int pollFd_ = -1;
    int subscriptions_ = 0;
};

} // namespace lirabel::listen
