// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/StaffSelection.h"

#include "drill/ModMain.h"
#include "drill/StaffRanges.h"
#include "names/PictureIds.h"
#include "options/FixedDisplayOptions.h"
#include "sound/ModSound.h"

#include <array>

namespace lirabel {
namespace {

// Turns clicks on the option controls into form changes and a fresh drill. applyStaff looks its
// staff up in a fixed table, sets the form from that row, settles the range and the instrument,
// and resets the drill last, so the reset sees the finished choices. Range and shuffle clicks only
// reset it.
enum class Instrument { piano, trumpet, flute };

struct StaffRow {
    int clef;
    bool fingeringBox;
    Instrument instrument;
};

// Treble, bass, B-flat trumpet, two-turn signal bugle, flute.
constexpr std::array<StaffRow, 5> staffs{{
    {picture::trebleClef, false, Instrument::piano},
    {picture::bassClef, false, Instrument::piano},
    {picture::trebleClef, true, Instrument::trumpet},
    {picture::trebleClef, false, Instrument::trumpet},
    {picture::trebleClef, false, Instrument::flute},
}};

void freshDrillOnceReady(Lirabel& app) {
    // formLoad restores the saved choices through these handlers and resets the drill once itself
    // after setting formReady, so resets before that are skipped.
    if (!app.formReady) return;
    resetDrill(app);
    parkFocus(app.form);
}

} // namespace

void applyStaff(Lirabel& app, int staff) {
    // at() throws for an index outside 0..4; a negative one becomes huge in the cast and throws
    // too.
    const StaffRow& row = staffs.at(static_cast<std::size_t>(staff));
    auto& f = app.form;
    f.image2.picture = row.clef;
    f.check[3].enabled = row.fingeringBox;
    for (std::size_t r = 0; r < f.option2.size(); ++r)
        f.option2[r].enabled = staffOffersRange(staff, static_cast<int>(r));
    const int range = f.option2Selected();
    const int forced = rangeAfterChoosingStaff(staff, range);
    // A negative result selects nothing, and an unchanged range is not selected again.
    if (forced != range && forced >= 0) f.selectOption2(forced);
    applySyllableButtonRule(app);
    switch (row.instrument) {
    case Instrument::piano: selectPianoProgram(app); break;
    case Instrument::trumpet: selectTrumpetProgram(app); break;
    case Instrument::flute: selectFluteProgram(app); break;
    }
    freshDrillOnceReady(app);
}

void applyRange(Lirabel& app) {
    freshDrillOnceReady(app);
}
void applyShuffle(Lirabel& app) {
    freshDrillOnceReady(app);
}

void bindClickHandlers(Lirabel& app) {
    auto& h = app.form.handlers;
    // The lambdas hold app by reference and are kept in its own form, so app must stay where it
    // is: handlers in a copy would still act on the original.
    h.option1Click = [&app](int staff) { applyStaff(app, staff); };
    h.option2Click = [&app](int) { applyRange(app); };
    h.checkClick = [&app](int n) {
        switch (n) {
        case 1: applyNoteFixed(app); break;
        case 2: applySyllableFixed(app); break;
        case 3: applyFingeringFixed(app); break;
        case 4: applySoundFixed(app); break;
        case 5: applyShuffle(app); break;
        default: break;
        }
    };
}

} // namespace lirabel
