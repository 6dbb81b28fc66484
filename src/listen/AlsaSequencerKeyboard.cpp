// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/AlsaSequencerKeyboard.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace lirabel::listen {

// Each early return leaves seq_ null, which turns drain and the destructor into no-ops. A missing
// device keeps the initial noSequencer status, while a failure after that point reports
// openFailed.
AlsaSequencerKeyboard::AlsaSequencerKeyboard(const std::string& device) {
    std::error_code ec;
    // Asking alsa-lib to open a device that is not there only earns an error print on stderr.
    if (!std::filesystem::exists(device, ec)) return;
    // Non-blocking mode is what lets drain read until -EAGAIN instead of waiting for the next
    // event.
    if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
        seq_ = nullptr;
        status_ = KeyboardStatus::openFailed;
        return;
    }
    snd_seq_set_client_name(seq_, "リラベル");
    client_ = snd_seq_client_id(seq_);
    // Other clients need the write capability to deliver events here, and the subscription one to
    // be connected to this port.
    port_ = snd_seq_create_simple_port(seq_, "入力", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    struct pollfd pfd {};
    // pollDescriptor can hand out a single descriptor, so any other count is treated as a failed
    // opening.
    if (client_ < 0 || port_ < 0 || snd_seq_poll_descriptors(seq_, &pfd, 1, POLLIN) != 1) {
        snd_seq_close(seq_);
        seq_ = nullptr;
        status_ = KeyboardStatus::openFailed;
        return;
    }
    pollFd_ = pfd.fd;
    // New clients and ports are announced here; we follow them to subscribe as they appear.
    snd_seq_connect_from(seq_, port_, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    subscribeToExisting();
    status_ = KeyboardStatus::ready;
}

AlsaSequencerKeyboard::~AlsaSequencerKeyboard() {
    if (seq_) snd_seq_close(seq_);
}

void AlsaSequencerKeyboard::subscribeToExisting() {
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // A query returns the next id above the one given, so -1 starts before the first. The port
    // query restarts at -1 for each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq_, client) >= 0) {
        const int c = snd_seq_client_info_get_client(client);
        snd_seq_port_info_set_client(port, c);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq_, port) >= 0)
            if (worthSubscribing(client_, c, snd_seq_port_info_get_capability(port)))
                subscribeTo(c, snd_seq_port_info_get_port(port));
    }
}

void AlsaSequencerKeyboard::subscribeTo(int client, int port) {
    // Counts the connections that succeeded over the object's life, not those still open.
    if (snd_seq_connect_from(seq_, port_, client, port) >= 0) ++subscriptions_;
}

// Empties the queue in one call, handling new-port announcements on the way; onNote runs inside
// the loop, once for each event that translates to a note.
void AlsaSequencerKeyboard::drain(const std::function<void(const KeyboardNote&)>& onNote) {
    if (!seq_) return;
    for (;;) {
        snd_seq_event_t* ev = nullptr;
        const int r = snd_seq_event_input(seq_, &ev);
        if (r == -ENOSPC) continue; // the queue overran: some events are lost, later ones still come
        if (r < 0 || !ev) return;   // -EAGAIN: nothing more for now
        if (ev->type == SND_SEQ_EVENT_PORT_START) {
            snd_seq_port_info_t* info;
            snd_seq_port_info_alloca(&info);
            const snd_seq_addr_t a = ev->data.addr;
            // The announcement carries only the address, so the capabilities are looked up; the
            // lookup fails if the port has already gone.
            if (snd_seq_get_any_port_info(seq_, a.client, a.port, info) >= 0 &&
                worthSubscribing(client_, a.client, snd_seq_port_info_get_capability(info)))
                subscribeTo(a.client, a.port);
            continue;
        }
        if (const auto note = translateSequencerEvent(*ev)) onNote(*note);
    }
}

} // namespace lirabel::listen
