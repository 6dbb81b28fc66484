// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen/Transposition.h"

namespace lirabel::listen {

int writtenAboveSounding(int staff) {
    switch (staff) {
    case 2: return 2; // B-flat trumpet
    case 3: return 4; // two-turn signal bugle, sounding a major third below its written note
    default: return 0;
    }
}

int writtenFromSounding(int soundingNote, int staff) {
    return soundingNote + writtenAboveSounding(staff);
}

int soundingFromWritten(int writtenNote, int staff) {
    return writtenNote - writtenAboveSounding(staff);
}

} // namespace lirabel::listen
