// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "FirstPaint.h"
#include "LoadWait.h"
#include "TerminationSignals.h"

#include "core/Lirabel.h"
#include "options/StartupShutdown.h"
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
#include <optional>
#include <utility>

namespace lirabel {

int runProgram(int argc, char** argv, const StartupWatch& watch) {
    const auto stage = [&watch](const char* name) {
        if (watch.stage) watch.stage(name);
    };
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
    // Declared first, so destroyed last: its teardown waits a bounded time for the sound thread.
    platform::FluidSynthMidi midi(std::move(sound));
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
    if (watch.window) watch.window(form1);
    const FirstPaint firstPaint(form1, [&midi] { midi.startupOver(); });

    // Load shows the window through the placement and runs to its end without letting any input
    // in; only while it waits for the sound output does the window paint.
    loadWait = std::make_unique<LoadWait>(form1);
    formLoad(app);
    // The MIDI keyboard after Load, which restored whether it is ticked.
    form1.attachMidiKeyboard([] { return platform::openAlsaKeyboard(); });
    // The microphone likewise: the sound server is asked nothing until its tick is on or the menu opens.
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
    std::optional<TerminationSignals> onTermination(std::in_place, [&form1] { form1.close(); });
    loadWait->finish();
    stage("load");
    if (watch.shown) watch.shown(form1);

    // Closing the window runs Unload (settings saved, sound output closed); the last window gone
    // ends the event loop. A close that came inside a command's wait has already let that command
    // leave. Everything is then destroyed in the reverse order of its making.
    const int status = QApplication::exec();
    events.setBeforePump({});
    onTermination.reset(); // the default handlers back, the self-pipe closed
    loadWait.reset();
    return status;
}

} // namespace lirabel
