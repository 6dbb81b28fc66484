// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/AlsaSequencer.h"

#include "platform/input/SequencerEvents.h"
#include "platform/input/SequencerKeyboard.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace lirabel::platform {

// Wraps one alsa-lib sequencer handle with a single input port. open must succeed before events
// arrive; the caller can then wait on the poll descriptor and call next to take events one at a
// time. While seq_ is null, the other calls answer with an empty or failed result instead of
// reaching alsa-lib.
AlsaSequencer::AlsaSequencer(std::string device) : device_(std::move(device)) {}

AlsaSequencer::~AlsaSequencer() {
    close();
}

// Can be called repeatedly, and also clears up after an open that failed halfway. The ids go back
// to -1, so client() and pollDescriptor() show that nothing is open.
void AlsaSequencer::close() {
    if (seq_) snd_seq_close(seq_);
    seq_ = nullptr;
    client_ = port_ = pollFd_ = -1;
}

KeyboardStatus AlsaSequencer::open(const char* clientName, const char* portName) {
    close();
    std::error_code ec;
    // Asking alsa-lib to open a device that is not there only earns an error print on stderr.
    if (!std::filesystem::exists(device_, ec)) return KeyboardStatus::noSequencer;
    // Non-blocking mode is what lets next return at once when no event is waiting.
    if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
        seq_ = nullptr;
        return KeyboardStatus::openFailed;
    }
    snd_seq_set_client_name(seq_, clientName);
    client_ = snd_seq_client_id(seq_);
    // WRITE lets other clients send to this port, and SUBS_WRITE lets them be subscribed to it,
    // which connectFrom relies on.
    port_ = snd_seq_create_simple_port(seq_, portName, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    struct pollfd pfd {};
    // pollFd_ holds one descriptor, so any count but 1 is treated as a failure.
    if (client_ < 0 || port_ < 0 || snd_seq_poll_descriptors(seq_, &pfd, 1, POLLIN) != 1) {
        close();
        return KeyboardStatus::openFailed;
    }
    // Borrowed from the sequencer handle: it goes away with snd_seq_close and must not be closed
    // separately.
    pollFd_ = pfd.fd;
    return KeyboardStatus::ready;
}

bool AlsaSequencer::connectFrom(int client, int port) {
    return seq_ && snd_seq_connect_from(seq_, port_, client, port) >= 0;
}

std::vector<SequencerPort> AlsaSequencer::ports() {
    std::vector<SequencerPort> out;
    if (!seq_) return out;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // Queries return the entry after the given one, so -1 starts before the first client, and
    // likewise for the ports of each client below.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq_, client) >= 0) {
        const int c = snd_seq_client_info_get_client(client);
        snd_seq_port_info_set_client(port, c);
        snd_seq_port_info_set_port(port, -1);
        // Ports are listed unfiltered, this program's own included; the capability bits let the
        // caller choose.
        while (snd_seq_query_next_port(seq_, port) >= 0)
            out.push_back({c, snd_seq_port_info_get_port(port), snd_seq_port_info_get_capability(port)});
    }
    return out;
}

std::optional<unsigned> AlsaSequencer::capabilities(int client, int port) {
    if (!seq_) return std::nullopt;
    snd_seq_port_info_t* info;
    snd_seq_port_info_alloca(&info);
    if (snd_seq_get_any_port_info(seq_, client, port, info) < 0) return std::nullopt;
    return snd_seq_port_info_get_capability(info);
}

SequencerEvent AlsaSequencer::next() {
    if (!seq_) return {};
    snd_seq_event_t* ev = nullptr;
    const int r = snd_seq_event_input(seq_, &ev);
    // The input queue overflowed and events were lost, so this is reported apart from having
    // nothing to read.
    if (r == -ENOSPC) return {SequencerEvent::Kind::overrun, {}, {}};
    if (r < 0 || !ev) return {}; // -EAGAIN: nothing more for now
    return decodeSequencerEvent(*ev);
}

// The keyboard takes ownership of the sequencer, whose constructor only stores the device path.
std::unique_ptr<MidiKeyboard> openAlsaKeyboard() {
    return std::make_unique<SequencerKeyboard>(std::make_unique<AlsaSequencer>());
}

} // namespace lirabel::platform
