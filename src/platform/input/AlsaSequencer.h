// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system's MIDI sequencer through alsa-lib. Opening never waits: without a sequencer device it
// reports noSequencer at once.

#include "platform/input/MidiKeyboard.h"
#include "platform/input/Sequencer.h"

#include <memory>
#include <string>

typedef struct _snd_seq snd_seq_t;

namespace lirabel::platform {

class AlsaSequencer final : public Sequencer {
public:
    static constexpr const char* devicePath = "/dev/snd/seq";

    // `device` is only looked at for existence; alsa-lib opens its own default sequencer.
    explicit AlsaSequencer(std::string device = devicePath);
    ~AlsaSequencer() override;
    AlsaSequencer(const AlsaSequencer&) = delete;
    AlsaSequencer& operator=(const AlsaSequencer&) = delete;

    KeyboardStatus open(const char* clientName, const char* portName) override;
    int client() const override { return client_; }
    int pollDescriptor() const override { return pollFd_; }
    bool connectFrom(int client, int port) override;
    std::vector<SequencerPort> ports() override;
    std::optional<unsigned> capabilities(int client, int port) override;
    SequencerEvent next() override;

private:
    void close();

    std::string device_;
    snd_seq_t* seq_ = nullptr;
    int client_ = -1;
    int port_ = -1;
    int pollFd_ = -1;
};

// The MIDI keyboard on the system's own sequencer.
std::unique_ptr<MidiKeyboard> openAlsaKeyboard();

} // namespace lirabel::platform
