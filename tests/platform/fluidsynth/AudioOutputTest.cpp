// SPDX-License-Identifier: GPL-3.0-or-later
// Which audio outputs the synthesizer tries, and that it counts as no device, quietly, when none
// of them or no soundfont is there.

#include "SynthRender.h"

#include "platform/fluidsynth/AudioOutputs.h"
#include "platform/fluidsynth/FluidSynthMidi.h"
#include "sound/MidiMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace lirabel::test {
namespace {

using platform::AudioOutputChoice;
using Kind = AudioOutputChoice::Kind;

// A map of variables and a set of socket paths stand in for the machine, so the choice of outputs
// is checked without reading the real environment or needing a sound server. The table test passes
// both through outputs() as lookup functions and compares the ordered list that comes back. The
// other tests build a real FluidSynthMidi from explicit options, ask for its device count and then
// open it, where handle 0 means that nothing was opened.
struct Desktop {
    std::map<std::string, std::string> variables;
    std::set<std::string> sockets;

    std::vector<AudioOutputChoice> outputs() const {
        return platform::desktopOutputs({
            [this](const char* name) -> std::optional<std::string> {
                const auto it = variables.find(name);
                // An absent variable gives nullopt while one set to "" gives an empty string, so
                // the code under test can meet both forms of unset.
                if (it == variables.end()) return std::nullopt;
                return it->second;
            },
            [this](const std::string& path) { return sockets.count(path) > 0; },
        });
    }
};

TEST(AudioOutputs, TheSoundServerIsTriedOnlyAtItsSocketAndAlsaLast) {
    const AudioOutputChoice alsa{Kind::alsa, "default"};
    const auto server = [](std::string at) { return AudioOutputChoice{Kind::soundServer, std::move(at)}; };
    struct Case {
        const char* name;
        Desktop desktop;
        std::vector<AudioOutputChoice> expected;
    };
    // Order counts, as the lists are compared element by element. With PULSE_RUNTIME_PATH=/tmp/pa
    // and both sockets present, only /tmp/pa/native and then ALSA are expected: the session socket
    // is not added as a second server. In the last row "/pulse/native" is the path an empty
    // XDG_RUNTIME_DIR would yield if it were joined as a folder, so that mistake would find a
    // server and fail.
    const std::vector<Case> cases = {
        {"no server running", {{{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}}, {alsa}},
        {"no runtime folder at all", {}, {alsa}},
        {"PulseAudio (or pipewire-pulse) in the session",
         {{{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {"/run/user/1000/pulse/native"}},
         {server("unix:/run/user/1000/pulse/native"), alsa}},
        {"PipeWire without its PulseAudio server goes through ALSA",
         {{{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {"/run/user/1000/pipewire-0"}},
         {alsa}},
        {"PULSE_RUNTIME_PATH goes before the session folder",
         {{{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"PULSE_RUNTIME_PATH", "/tmp/pa"}},
          {"/tmp/pa/native", "/run/user/1000/pulse/native"}},
         {server("unix:/tmp/pa/native"), alsa}},
        {"a system-wide server", {{}, {"/run/pulse/native"}}, {server("unix:/run/pulse/native"), alsa}},
        {"a server named by the user is left to libpulse",
         {{{"PULSE_SERVER", "tcp:studio:4713"}}, {}},
         {server(""), alsa}},
        {"empty variables count as unset",
         {{{"PULSE_SERVER", ""}, {"XDG_RUNTIME_DIR", ""}}, {"/pulse/native"}},
         {alsa}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.desktop.outputs(), c.expected) << c.name;
}

TEST(FluidSynthMidiWithoutOutput, NoSoundServerMeansNoDevice) {
    // A socket path where nothing listens, as on a machine with no sound server running.
    platform::FluidSynthMidi::Options options;
    options.outputs = {{Kind::soundServer, "unix:/nonexistent/lirabel/pulse/native"}};
    platform::FluidSynthMidi midi(options);
    EXPECT_EQ(midi.deviceCount(), 0);
    EXPECT_EQ(midi.deviceCount(), 0); // asked again: the same answer, nothing retried differently
    EXPECT_EQ(midi.openDefault(), 0u);
    // Handle 0 is what the failed open returned, so a caller that never checks it may still send
    // and close; the test passes by getting through both calls.
    midi.shortMessage(0, midi::noteOn(0));
    midi.close(0);
}

TEST(FluidSynthMidiWithoutOutput, MissingSoundFontMeansNoDevice) {
    platform::FluidSynthMidi::Options options;
    options.offline = true;
    // The first path does not exist; the second exists but holds no soundfont data, so a check for
    // existence alone would not be enough to pass.
    options.soundFonts = {"/nonexistent/lirabel/GM.sf2", "/dev/null"};
    platform::FluidSynthMidi midi(options);
    EXPECT_EQ(midi.deviceCount(), 0);
    EXPECT_EQ(midi.openDefault(), 0u);
    midi.shortMessage(0, midi::programChange(midi::trumpet));
    float left[64], right[64];
    EXPECT_FALSE(midi.renderFrames(left, right, 64));
}

TEST(FluidSynthMidiWithoutOutput, FallsBackToTheNextSoundFont) {
    if (!soundFontInstalled()) GTEST_SKIP() << "no General MIDI soundfont installed";
    platform::FluidSynthMidi::Options options;
    options.offline = true;
    options.soundFonts = {"/nonexistent/lirabel/GM.sf2"};
    // The real soundfonts go in behind the missing one, so a count of 1 shows that loading went on
    // past the first failure.
    for (const std::string& path : platform::gmSoundFonts()) options.soundFonts.push_back(path);
    platform::FluidSynthMidi midi(options);
    EXPECT_EQ(midi.deviceCount(), 1);
    EXPECT_NE(midi.openDefault(), 0u);
}

} // namespace
} // namespace lirabel::test
