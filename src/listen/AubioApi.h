// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <aubio/aubio.h>

namespace lirabel::listen {

// The part of libaubio the pitch detector uses, resolved at run time when listening first starts:
// the program is not linked with libaubio, whose hundred-odd dependencies (codecs, TLS, Kerberos)
// would otherwise be mapped and relocated before every first frame, listening or not.
#define LIRABEL_AUBIO_FUNCTIONS(X)                                                                           \
    X(new_aubio_pitch)                                                                                       \
    X(del_aubio_pitch)                                                                                       \
    X(aubio_pitch_do)                                                                                        \
    X(aubio_pitch_set_unit)                                                                                  \
    X(aubio_pitch_set_silence)                                                                               \
    X(aubio_pitch_get_confidence)                                                                            \
    X(new_fvec)                                                                                              \
    X(del_fvec)

struct AubioApi {
#define LIRABEL_AUBIO_SLOT(name) decltype(&::name) name = nullptr;
    LIRABEL_AUBIO_FUNCTIONS(LIRABEL_AUBIO_SLOT)
#undef LIRABEL_AUBIO_SLOT
};

// Loads libaubio once per process (on the first call, from any thread); null when it is not
// installed or lacks a function. The answer is kept for the run.
const AubioApi* aubioApi();

} // namespace lirabel::listen
