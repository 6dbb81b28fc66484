// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "DisplayLost.h"
#include "FirstPaint.h"
#include "FontConfigWarmUp.h"
#include "LoadWait.h"
#include "RestoredChoices.h"
#include "TerminationSignals.h"
#include "ToolkitTeardown.h"
#include "WindowDestroyed.h"

#include "core/Lirabel.h"
#include "options/StartupShutdown.h"
#include "pictures/ClefOutlines.h"
#include "platform/ClockRandomSource.h"
#include "platform/audio/AudioOutput.h"
#include "platform/fluidsynth/FluidSynthMidi.h"
#include "platform/ini/IniProfileFile.h"
#include "platform/ini/SettingsPath.h"
#include "platform/input/AlsaSequencer.h"
#include "platform/input/PulseCapture.h"
#include "platform/qt/QtEventPlatform.h"
#include "window/qt/Form1.h"
#include "window/qt/QtWindowPlacement.h"
#include "window/qt/WindowFonts.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lirabel {
namespace {

// The window's font roles, as the font configuration names them.
std::vector<std::vector<std::string>> fontRoles() {
    std::vector<std::vector<std::string>> roles;
    for (const QStringList& choices : window::windowFaceChoices()) {
        roles.emplace_back();
        for (const QString& family : choices) roles.back().push_back(family.toStdString());
    }
    return roles;
}

} // namespace

int runProgram(int argc, char** argv, const StartupWatch& watch) {
    const auto stage = [&watch](const char* name) {
        if (watch.stage) watch.stage(name);
    };
    // First of all: a signal during a slow start (a hung sound server) must not end the process
    // by its default action. Until the window is up it is only kept; see below for what it does.
    stage("entry");
    TerminationSignals termination;
    // The sound output (the sound server connection) opens on the synthesizer's own thread while Qt
    // starts and the window is built; start-up waits for it only when it asks how many outputs
    // there are, and then at most until the count's bound, painting meanwhile. The synthesizer
    // itself (libfluidsynth, the soundfont) loads once the first frame is up; what start-up sends
    // it waits for it in order.
    std::unique_ptr<LoadWait> loadWait;
    platform::FluidSynthMidi::Options sound;
    sound.loadAfterStartup = true;
    sound.whileWaiting = [&loadWait] {
        if (loadWait) loadWait->paint();
    };
    // Declared before the application and the window, so destroyed after them: its teardown waits a
    // bounded time for the sound thread.
    platform::FluidSynthMidi midi(std::move(sound));
    midi.prepare();
    FontConfigWarmUp fonts(fontRoles());

    QApplication qapp(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lirabel.Lirabel"));
    // Destroyed after everything below and before the application: see its header.
    ToolkitTeardown toolkitTeardown;
    stage("application");
    // The clefs are read from the music font on a thread of their own while the window is built;
    // the staff's first picture finds them made. Joined before the application goes.
    const std::jthread clefOutlines([] { pictures::prepareClefOutlines(); });
    fonts.wait();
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
    if (watch.window) watch.window(form1);

    // However the window goes after Load (the close button, a termination signal, the window
    // destroyed), it closes the ordinary way, which runs Unload once, and the event loop ends.
    // Inside a command's wait the command leaves at its next tick first.
    const auto closeAndEnd = [&form1] {
        form1.close();
        QCoreApplication::quit();
    };
    const WindowDestroyed onDestroyed(form1, [&loadWait, &closeAndEnd] {
        if (loadWait && loadWait->waiting())
            loadWait->requestClose();
        else
            closeAndEnd();
    });

    // The display lost: the run ends as on a close, its choices saved and its output closed, but
    // with status 1 (see DisplayLost). Before Load is over the choices in the model are not yet
    // the restored ones, and Load cannot be finished from inside the wait that noticed the loss;
    // what it would have restored is saved instead, through a settings file of its own, since
    // Load's reading of this one stays open.
    bool loaded = false;
    const DisplayLost displayLost([&] {
        if (loaded) {
            formUnload(app);
            return;
        }
        platform::IniProfileFile ownReading(&platform::settingsPaths);
        saveRestoredChoices(ownReading, placement);
    });

    // The devices of answering by playing come once Load has restored their ticks and the first
    // frame is up, so that nothing of them (the sequencer, the pitch library) competes with it.
    bool painted = false;
    const auto attachDevices = [&form1] {
        form1.attachMidiKeyboard([] { return platform::openAlsaKeyboard(); });
        // The sound server is asked nothing until the microphone's tick is on or the menu opens.
        form1.attachMicrophone(
            [](platform::Microphone::Samples samples, platform::Microphone::Report report,
               bool record) -> std::unique_ptr<platform::Microphone> {
                platform::PulseCapture::Options options;
                options.record = record;
                return std::make_unique<platform::PulseCapture>(std::move(samples), std::move(report),
                                                                std::move(options));
            },
            [] { return static_cast<double>(platform::steadyMs()); });
        form1.syncFromModel();
    };
    const FirstPaint firstPaint(form1, [&] {
        midi.startupOver();
        painted = true;
        if (loaded) attachDevices();
    });

    // Load shows the window through the placement and runs to its end without letting any input
    // in; only while it waits for the sound output does the window paint. A close or a signal
    // meanwhile ends that wait at once (no sound output for the run) and is carried out after Load.
    loadWait = std::make_unique<LoadWait>(
        form1, [&termination] { return termination.received(); }, [&midi] { midi.giveUpCount(); });
    formLoad(app);
    form1.syncFromModel();
    const bool closeNow = loadWait->finish();
    termination.listen(closeAndEnd);
    loaded = true;
    if (painted) attachDevices();
    stage("load");
    if (watch.shown) watch.shown(form1);

    // Closing the window runs Unload (settings saved, sound output closed); the last window gone
    // ends the event loop. A window closed before the loop runs never enters it: the loop's end
    // would not be heard there. Everything is then destroyed in the reverse order of its making.
    if (closeNow) form1.close();
    const int status = app.closed ? 0 : QApplication::exec();
    events.setBeforePump({});
    termination.stopListening(); // a signal from now on finds the program already ending
    loadWait.reset();
    toolkitTeardown.ending(status);
    return status;
}

} // namespace lirabel
