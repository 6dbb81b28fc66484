// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DrillState.h"

#include "names/PictureIds.h"

namespace lirabel {

// Opens every gate, marks each valve key as released and fills slot 0's pictures for the position
// before the first question; counts, question order and sound settings keep their values.
void initDrillState(DrillState& state) {
    state.currentQuestion = 0;
    state.table.notePicture[0] = picture::staff;
    state.table.namePicture[0] = picture::blankSyllable;
    state.table.fingeringPicture[0] = picture::blankFingering;
    state.inputReady = true;
    state.navReady = true;
    state.valve0Up = true;
    state.valve1Up = true;
    state.valve2Up = true;
    state.valve3Up = true;
    state.chordReady = true;
    state.soundReady = true;
}

} // namespace lirabel
