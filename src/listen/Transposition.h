// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Written and sounding pitch on each staff (the Option1 index): the B-flat trumpet is written a tone
// above its sound, the two-turn signal bugle a major third above; the piano staffs and the flute
// are written as they sound.

namespace lirabel::listen {

int writtenAboveSounding(int staff);
int writtenFromSounding(int soundingNote, int staff);
int soundingFromWritten(int writtenNote, int staff);

} // namespace lirabel::listen
