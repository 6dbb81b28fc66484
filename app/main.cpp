// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/Lirabel.h"
#include "platform/ClockRandomSource.h"
#include "platform/fluidsynth/FluidSynthMidi.h"
#include "platform/ini/IniProfileFile.h"
#include "platform/ini/SettingsPath.h"
#include "platform/qt/QtEventPlatform.h"
#include "window/StartupShutdown.h"
#include "window/qt/Form1.h"
#include "window/qt/QtWindowPlacement.h"
#include "window/qt/WindowFonts.h"
#include "window/qt/WindowIcon.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // The synthesizer (sound server connection, soundfont) loads while Qt starts and the window is
    // built; start-up waits for it only when it asks how many outputs there are.
    lirabel::platform::FluidSynthMidi midi;
    midi.prepare();

    QApplication qapp(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("lirabel"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(lirabel::window::drawWindowIcon())));
    lirabel::window::installWindowFonts();

    lirabel::platform::QtEventPlatform events;
    lirabel::platform::IniProfileFile profile(&lirabel::platform::settingsPath);
    lirabel::window::QtWindowPlacement placement;
    lirabel::platform::ClockRandomSource random;
    lirabel::Lirabel app(lirabel::Services{events, midi, profile, placement, random});

    lirabel::window::Form1 window(app, &events);
    placement.attach(window);
    events.setBeforePump([&window] { window.syncFromModel(); });

    // Load shows the window through the placement and runs to its end without letting any other
    // event in; the first paint then shows the state it left.
    lirabel::formLoad(app);
    window.syncFromModel();

    // Closing the window runs Unload; the last window gone ends the event loop. A close that came
    // inside a command's wait has already let that command leave.
    QApplication::exec();
    events.setBeforePump({});
    // The settings are saved and the output closed. What is left of the teardown (a sound server
    // connection closing on its own thread) the process end finishes at once.
    std::fflush(nullptr);
    std::_Exit(0);
}
