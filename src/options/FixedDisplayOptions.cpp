// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/FixedDisplayOptions.h"

#include "drill/ModMain.h"

namespace lirabel {
namespace {

// Brings pictures and buttons in line with the check boxes as soon as one is clicked. The handlers
// read the ticks from the form and take each picture from the drill's current row, or from entry 0
// of its table when nothing is to show. Each ends by parking the focus, which waits for formReady,
// so boxes restored during start-up leave the focus alone.
void parkFocusOnceReady(Lirabel& app) {
    if (app.formReady) parkFocus(app.form);
}

} // namespace

void applyNoteFixed(Lirabel& app) {
    auto& s = app.state;
    if (app.form.ticked(1)) {
        app.form.image1.picture = currentRow(app).notePicture;
        setButtonLook(app.form, LabelButton::showNote, Look::unavailable);
    } else {
        app.form.image1.picture = s.table.notePicture[0];
        setButtonLook(app.form, LabelButton::showNote, Look::available);
    }
    parkFocusOnceReady(app);
}

void applySyllableFixed(Lirabel& app) {
    if (app.form.ticked(2)) {
        showSyllable(app);
    } else {
        app.form.image3[0].visible = false;
        app.form.image3[1].visible = false;
    }
    applySyllableButtonRule(app);
    parkFocusOnceReady(app);
}

void applyFingeringFixed(Lirabel& app) {
    auto& s = app.state;
    // The tick alone is not enough: applyStaff disables this box without clearing its tick.
    const bool show = app.form.check[3].enabled && app.form.ticked(3);
    app.form.image4.picture = show ? currentRow(app).fingeringPicture : s.table.fingeringPicture[0];
    applySyllableButtonRule(app);
    parkFocusOnceReady(app);
}

void applySoundFixed(Lirabel& app) {
    parkFocusOnceReady(app);
}

} // namespace lirabel
