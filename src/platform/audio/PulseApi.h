// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace lirabel::platform {

// The part of libpulse the output and the microphone use, resolved from the library at run time: the program
// is not linked with libpulse, whose thirty-odd dependencies would otherwise be mapped before the window.
#define LIRABEL_PULSE_FUNCTIONS(X)                                                                           \
    X(pa_threaded_mainloop_new)                                                                              \
    X(pa_threaded_mainloop_free)                                                                             \
    X(pa_threaded_mainloop_start)                                                                            \
    X(pa_threaded_mainloop_stop)                                                                             \
    X(pa_threaded_mainloop_lock)                                                                             \
    X(pa_threaded_mainloop_unlock)                                                                           \
    X(pa_threaded_mainloop_get_api)                                                                          \
    X(pa_threaded_mainloop_set_name)                                                                         \
    X(pa_proplist_new)                                                                                       \
    X(pa_proplist_free)                                                                                      \
    X(pa_proplist_sets)                                                                                      \
    X(pa_context_new_with_proplist)                                                                          \
    X(pa_context_set_state_callback)                                                                         \
    X(pa_context_connect)                                                                                    \
    X(pa_context_disconnect)                                                                                 \
    X(pa_context_unref)                                                                                      \
    X(pa_context_get_state)                                                                                  \
    X(pa_stream_new_with_proplist)                                                                           \
    X(pa_stream_set_state_callback)                                                                          \
    X(pa_stream_set_write_callback)                                                                          \
    X(pa_stream_connect_playback)                                                                            \
    X(pa_stream_disconnect)                                                                                  \
    X(pa_stream_unref)                                                                                       \
    X(pa_stream_get_state)                                                                                   \
    X(pa_stream_begin_write)                                                                                 \
    X(pa_stream_cancel_write)                                                                                \
    X(pa_stream_write)                                                                                       \
    X(pa_stream_writable_size)                                                                               \
    X(pa_stream_cork)                                                                                        \
    X(pa_stream_flush)                                                                                       \
    X(pa_stream_set_buffer_attr)                                                                             \
    X(pa_operation_unref)                                                                                    \
    X(pa_stream_connect_record)                                                                              \
    X(pa_stream_peek)                                                                                        \
    X(pa_stream_drop)                                                                                        \
    X(pa_stream_set_read_callback)                                                                           \
    X(pa_context_get_server_info)                                                                            \
    X(pa_context_get_source_info_list)

// Gives callers a table of function pointers through which they reach libpulse, one slot for each
// name in the list above. PulseOutput::start asks pulseApi() for it first and returns null if
// there is none, before a main loop exists. Its Impl then keeps a reference and calls through that
// until the destructor has freed the loop, so the table has to outlive every output. The table
// does no locking: callers on other threads take the main-loop lock through its own slots. Timer
// and deferred events need no slot, since they go through the pa_mainloop_api that
// pa_threaded_mainloop_get_api returns.
struct PulseApi {
// The type comes from libpulse's own declaration, so a slot cannot drift from the header's
// signature: pa_stream_cork becomes a pointer taking a stream, an int, a callback and a void
// pointer, and returning a pa_operation pointer. The operand of decltype is never evaluated, so
// naming the function here leaves no symbol for the linker to find. The leading :: is needed
// because the member has the same name as the function and would otherwise clash with it inside
// the struct.
#define LIRABEL_PULSE_SLOT(name) decltype(&::name) name = nullptr;
    // Expands to one member per listed name, in list order; each expansion brings its own
    // semicolon, so none follows here. A function missing from the list has no member, and a call
    // to it through the table does not compile: add the name to the list rather than a member by
    // hand. The helper macro is dropped right after, while the list stays defined and can be
    // expanded again over the same names.
    LIRABEL_PULSE_FUNCTIONS(LIRABEL_PULSE_SLOT)
#undef LIRABEL_PULSE_SLOT
};

// Loads libpulse once per process (on the first call, from any thread); null when it is not
// installed or lacks a function.
const PulseApi* pulseApi();

} // namespace lirabel::platform
