// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/StartupShutdown.h"

#include "drill/ModMain.h"
#include "lirabel/Version.h"
#include "options/StaffSelection.h"
#include "settings/DisplaySettings.h"
#include "settings/ListenSettings.h"
#include "settings/ModWindowPos.h"
#include "settings/PracticeSettings.h"
#include "sound/ModSound.h"

namespace lirabel {

std::string versionText(int major, int minor, int revision) {
    return "# v" + std::to_string(major) + "." + std::to_string(minor) + std::to_string(revision);
}

void formLoad(Lirabel& app) {
    // Every choice comes from one reading of the settings file.
    const platform::ProfileBatch reading(app.services.profile);
    bindClickHandlers(app);
    app.formReady = false;
    initDrillState(app.state);
    // First, so the window is in its language when it first shows.
    restoreDisplayChoices(app);
    restoreWindowPosition(app);
    openSoundOutput(app);
    restoreOptions(app);
    restoreListenChoices(app);
    restorePracticeChoices(app);
    app.formReady = true;
    resetDrill(app);
    app.form.label1.text = versionText(version::major, version::minor, version::revision);
}

void formUnload(Lirabel& app) {
    if (app.closed) return;
    {
        // Every choice goes to the settings file in one rewrite.
        const platform::ProfileBatch writing(app.services.profile);
        saveSettings(app);
        saveListenChoices(app);
        saveDisplayChoices(app);
        savePracticeChoices(app);
    }
    closeSoundOutput(app);
    app.closed = true;
}

} // namespace lirabel
