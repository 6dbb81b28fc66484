// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "TerminationSignals.h"

#include "core/Lirabel.h"
#include "options/StartupShutdown.h"
#include "platform/ClockRandomSource.h"
#include "platform/fluidsynth/FluidSynthMidi.h"
#include "platform/ini/IniProfileFile.h"
#include "platform/ini/SettingsPath.h"
#include "platform/qt/QtEventPlatform.h"
#include "window/qt/Form1.h"
#include "window/qt/QtWindowPlacement.h"
#include "window/qt/WindowFonts.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace lirabel {

void runProgram(int argc, char** argv, const StartupWatch& watch) {
    const auto stage = [&watch](const char* name) {
        if (watch.stage) watch.stage(name);
    };
    // The synthesizer (sound server connection, soundfont) loads while Qt starts and the window is
    // built; start-up waits for it only when it asks how many outputs there are.
    platform::FluidSynthMidi midi;
    midi.prepare();

    QApplication qapp(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lirabel.Lirabel"));
    stage("application");
    window::installWindowFonts();
    stage("fonts");

    platform::QtEventPlatform events;
    platform::IniProfileFile profile(&platform::settingsPaths);
    window::QtWindowPlacement placement;
    platform::ClockRandomSource random;
    Lirabel app(Services{events, midi, profile, placement, random});

    window::Form1 form1(app, &events);
    placement.attach(form1);
    events.setBeforePump([&form1] { form1.syncFromModel(); });
    stage("window");

    // Load shows the window through the placement and runs to its end without letting any other
    // event in; the first paint then shows the state it left.
    formLoad(app);
    form1.syncFromModel();
    std::optional<TerminationSignals> onTermination(std::in_place, [&form1] { form1.close(); });
    stage("load");
    if (watch.shown) watch.shown(form1);

    // Closing the window runs Unload; the last window gone ends the event loop. A close that came
    // inside a command's wait has already let that command leave.
    QApplication::exec();
    events.setBeforePump({});
    onTermination.reset(); // the default handlers back, the self-pipe closed
    // The settings are saved and the output closed. What is left of the teardown (a sound server
    // connection closing on its own thread) the process end finishes at once.
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace lirabel
