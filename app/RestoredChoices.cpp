// SPDX-License-Identifier: GPL-3.0-or-later
#include "RestoredChoices.h"

#include "core/Lirabel.h"
#include "options/StartupShutdown.h"
#include "platform/EventPlatform.h"
#include "platform/MidiBackend.h"
#include "platform/RandomSource.h"

namespace lirabel {
namespace {

// Both waits return at once, so a Load that pauses for time or input runs straight through here.
class NoEvents final : public platform::EventPlatform {
public:
    bool keyIsDown(int) override { return false; }
    void waitMs(int) override {}
    int waitForInput(int) override { return 0; }
    void pumpEvents() override {}
};

// With zero devices reported, openDefault still hands out handle 0, which shortMessage and close
// accept and ignore.
class NoSound final : public platform::MidiBackend {
public:
    int deviceCount() override { return 0; }
    platform::MidiHandle openDefault() override { return 0; }
    void shortMessage(platform::MidiHandle, std::uint32_t) override {}
    void close(platform::MidiHandle) override {}
};

// Seeding is ignored and each draw is 0.0, so the run doesn't vary with the clock.
class NoShuffle final : public platform::RandomSource {
public:
    void seedFromClock() override {}
    double next() override { return 0.0; }
};

// Shows nothing; tells the position of the real window.
class PositionOnly final : public platform::WindowPlacement {
public:
    explicit PositionOnly(const platform::WindowPlacement& real) : real_(real) {}
    void show() override {}
    void moveAndShow(platform::Point) override {}
    // The one call passed on to the real window; the two show calls above stop here, so it is
    // neither shown nor moved.
    std::optional<platform::Point> normalTopLeft() const override { return real_.normalTopLeft(); }

private:
    const platform::WindowPlacement& real_;
};

} // namespace

void saveRestoredChoices(platform::ProfileFile& profile, const platform::WindowPlacement& placement) {
    NoEvents events;
    NoSound midi;
    NoShuffle random;
    PositionOnly position(placement);
    // Declared last, so it is destroyed before the four local services it was built from.
    Lirabel headless(Services{events, midi, profile, position, random});
    // Must precede Unload, which would otherwise save choices never read from profile.
    formLoad(headless);
    formUnload(headless);
}

} // namespace lirabel
