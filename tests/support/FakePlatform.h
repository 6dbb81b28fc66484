// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Test doubles for every platform seam. FakeEvents runs the command loops in virtual time: a
// script of key and mouse presses at given milliseconds, keyIsDown answering the live state at the
// current virtual time, pumpEvents delivering the events whose time has come, nested, through the
// same entry points the real window calls.
//
// A wait for input handles the events as their time comes, as the window's event loop does, and
// ends at the first key or mouse event (or the window closing) with how much of it was left;
// other events (at(), a device's played notes) run in it without ending it.
//
// It is as unkind as an X server: a held key auto-repeats at the server's delay and rate (a repeat
// can land in any wait, the very last one before the release included, and is handled only after
// the key is up), and keyIsDown answers from one snapshot of the whole keyboard that lives exactly
// as long as the real backend keeps its own.

#include "core/Lirabel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lirabel::test {

class FakeEvents final : public platform::EventPlatform {
public:
    using Ms = std::int64_t;

    bool keyIsDown(int code) override;
    void waitMs(int ms) override;
    int waitForInput(int ms) override;
    void pumpEvents() override;

    // The context whose entry points the events reach.
    void attach(Lirabel& app) { app_ = &app; }

    Ms now() const { return now_; }

    // The X server's auto-repeat: the first repeat `delay` ms after the press, then one every
    // `every` ms while the key is held (every = 0: off, like `xset r off`). The usual desktop
    // setting, 660 ms and 25 a second, is the default.
    void setAutoRepeat(Ms delay, Ms every) {
        repeatDelay_ = delay;
        repeatEvery_ = every;
    }

    // A key held from `down` to `up`: one key-down at `down`, auto-repeated key-downs (flagged as
    // repeats) at the auto-repeat setting, or at repeatDelay / repeatEvery when given (every = 0:
    // none), one key-up at `up`.
    void holdKey(int code, Ms down, Ms up, Ms repeatDelay = -1, Ms repeatEvery = -1);
    // A press on a label button with a mouse button (1 left, 2 right, 4 middle), held until `up`.
    void holdMouse(LabelButton button, Ms down, Ms up, int mouseButton = 1);
    // A note played on a device from `down` to `up` (a MIDI number: sounding for the microphone,
    // written for the MIDI keyboard), arriving on the event thread as the real device's notes do.
    void playNote(HeardSource source, int note, Ms down, Ms up);
    // One report of a played note's start, the devices' way: the note's state is kept at `at`, and
    // a fresh note's judgement is posted behind the events already due then. A second report of a
    // note still down is one more of these.
    void reportNoteOn(HeardSource source, int note, Ms at);
    // Any other window event (a click on a check box, option button, the window background).
    void at(Ms time, std::function<void()> event);

    // The real window's idle loop: deliver each event at its time until none is left or the
    // window has closed, then let the clock run on to `until` if given.
    void runUntilIdle(Ms until = -1);
    // The same loop for a stretch of time: each event due by `until`, in order, until the window
    // has closed, then the clock at `until`. It ends with events still to come, so it also runs a
    // device that keeps calling back for as long as it is open.
    void runTo(Ms until);

    // A loop that waits for what the script never brings (a key-up that never comes, a wait that
    // never ends) would run the clock on for ever. A wait that takes the clock further than this
    // past the script's end (its last event, or the time runUntilIdle was told to run to) ends
    // the run with a StuckWait naming what the loop was polling and which keys were down.
    void setIdleLimit(Ms ms) { idleLimit_ = ms; }
    static constexpr Ms defaultIdleLimit = 10 * 60 * 1000;
    struct StuckWait : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Whether a key is physically down now, for the tests' own checks: unlike keyIsDown it is not
    // recorded as a poll and takes no snapshot.
    bool held(int code);

    // Every code keyIsDown was asked about, in order.
    std::vector<int> polled;
    // How many times keyIsDown asked the "hardware" (one snapshot of every key).
    int snapshotsTaken = 0;

    // What is being delivered, for the hooks below.
    struct Delivery {
        enum class Kind { keyDown, keyUp, mouseDown, mouseUp, call } kind;
        int code;           // key code, or the mouse button (1 left, 2 right, 4 middle)
        bool repeat;        // an auto-repeated key-down
        LabelButton button; // the label pressed, for mouse events
        Ms at;
    };
    // Runs just before every event is delivered, and after it has been handled (with every
    // handler it nested), at whatever depth (oracles and invariant checks).
    std::function<void(const Delivery&)> beforeEach;
    std::function<void(const Delivery&)> afterEach;
    // Runs at the start of every pump, where the real window paints its model (a recorder of frames).
    std::function<void()> onPump;
    // Runs at the start of every wait, with the wait's start and length (a recorder of looks over
    // time); a wait for input reports each stretch between the events it handles.
    std::function<void(Ms from, int ms)> onWait;

private:
    using Kind = Delivery::Kind;
    struct Event {
        Ms at = 0;
        std::uint64_t seq = 0;
        Kind kind = Kind::call;
        int code = 0;
        bool repeat = false;
        LabelButton button = LabelButton::next;
        std::function<void()> call;
    };
    static Event make(Ms at, Kind kind, int code);
    void add(Event e);
    void deliver(Event& e);
    void deliverDue();
    bool liveDown(int code);
    void forgetSnapshot() { snapshotFresh_ = false; }

    void applyDue();
    Ms scriptEnd() const;
    [[noreturn]] void stuck();

    Lirabel* app_ = nullptr;
    Ms now_ = 0;
    std::uint64_t seq_ = 0;
    std::vector<Event> events_; // kept sorted by (at, seq); delivered strictly in that order
    std::size_t nextToDeliver_ = 0;
    std::size_t applied_ = 0;  // events_[0, applied_) are reflected in down_
    std::map<int, bool> down_; // live key state (code 1: the left button)
    Ms runTo_ = 0;             // the furthest time runUntilIdle was told to run the clock to
    Ms idleLimit_ = defaultIdleLimit;
    std::size_t polledAtLastEvent_ = 0; // where in `polled` the polls since the last delivery start
    Ms repeatDelay_ = 660;
    Ms repeatEvery_ = 40;
    long inputsDelivered_ = 0; // key and mouse events handed to the window, for waits for input
    bool snapshotFresh_ = false;
    std::map<int, bool> snapshot_; // what keyIsDown answers from while fresh
};

// Whether a key-down of this code names a command on the staff on show: a row of the key table,
// the digits only on the trumpet staff. The others do nothing and reach no gate.
bool namesCommand(const Lirabel& app, int code);

struct MidiRecord {
    FakeEvents::Ms at;
    platform::MidiHandle out;
    std::uint32_t message;
};

class RecordingMidi final : public platform::MidiBackend {
public:
    explicit RecordingMidi(const FakeEvents* clock = nullptr, int devices = 1)
        : clock_(clock), devices_(devices) {}
    int deviceCount() override { return devices_; }
    platform::MidiHandle openDefault() override;
    void shortMessage(platform::MidiHandle out, std::uint32_t message) override;
    void close(platform::MidiHandle out) override;

    void setDevices(int n) { devices_ = n; }
    std::vector<MidiRecord> sent; // every message, null handle included
    std::vector<platform::MidiHandle> opened, closed;

    // Note-ons and note-offs that reached an open output, as (time, note, on?).
    struct Note {
        FakeEvents::Ms at;
        int note;
        bool on;
        friend bool operator==(const Note&, const Note&) = default;
    };
    std::vector<Note> notes() const;
    // Notes that are on now (on without a matching off), as note numbers.
    std::vector<int> sounding() const;

private:
    const FakeEvents* clock_;
    int devices_;
};

// An INI file held in memory with the case-insensitive names of the private-profile functions.
class MemoryProfile final : public platform::ProfileFile {
public:
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback) override;
    void writeString(const std::string& section, const std::string& key, const std::string& value) override;

    void set(const std::string& section, const std::string& key, const std::string& value) {
        writeString(section, key, value);
    }
    std::vector<std::string> writes;           // "Section/Key=value" in the order written
    std::map<std::string, std::string> values; // "section/key" in lower case -> value
};

struct FakePlacement final : platform::WindowPlacement {
    void show() override { ++shows; }
    void moveAndShow(platform::Point p) override {
        ++shows;
        movedTo.push_back(p);
        normal = p;
    }
    std::optional<platform::Point> normalTopLeft() const override { return normal; }
    int shows = 0;
    std::vector<platform::Point> movedTo;
    std::optional<platform::Point> normal = platform::Point{100, 80}; // nothing: as on Wayland
};

// Replays a fixed sequence of numbers in [0, 1), over and over; counts the seeds.
class ScriptedRandom final : public platform::RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> values = {0.5}) : values_(std::move(values)) {}
    void seedFromClock() override { ++seeds; }
    double next() override { return values_[index_++ % values_.size()]; }
    int seeds = 0;

private:
    std::vector<double> values_;
    std::size_t index_ = 0;
};

// One program run on fakes. `load()` runs the window's Load handling.
struct TestApp {
    explicit TestApp(int midiDevices = 1);
    void load();

    FakeEvents events;
    RecordingMidi midi;
    MemoryProfile profile;
    FakePlacement placement;
    ScriptedRandom random;
    Lirabel app;
};

} // namespace lirabel::test
