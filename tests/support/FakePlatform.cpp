// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakePlatform.h"

#include "commands/Dispatch.h"
#include "options/StartupShutdown.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace lirabel::test {

FakeEvents::Event FakeEvents::make(Ms at, Kind kind, int code) {
    Event e;
    e.at = at;
    e.kind = kind;
    e.code = code;
    return e;
}

void FakeEvents::add(Event e) {
    e.seq = seq_++;
    const auto pos = std::upper_bound(events_.begin(), events_.end(), e, [](const Event& a, const Event& b) {
        return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    const auto index = static_cast<std::size_t>(pos - events_.begin());
    if (index < nextToDeliver_) throw std::invalid_argument("event scheduled before one already delivered");
    events_.insert(pos, std::move(e));
    if (index < applied_) {
        // Scheduled in the past: rebuild the live state from the start.
        applied_ = 0;
        down_.clear();
    }
}

void FakeEvents::holdKey(int code, Ms down, Ms up, Ms repeatDelay, Ms repeatEvery) {
    if (up < down) throw std::invalid_argument("key let go before it was pressed");
    if (repeatDelay < 0) repeatDelay = repeatDelay_;
    if (repeatEvery < 0) repeatEvery = repeatEvery_;
    add(make(down, Kind::keyDown, code));
    // The server repeats for as long as the key is down, up to the last moment before the release.
    if (repeatEvery > 0)
        for (Ms t = down + repeatDelay; t < up; t += repeatEvery) {
            Event e = make(t, Kind::keyDown, code);
            e.repeat = true;
            add(std::move(e));
        }
    add(make(up, Kind::keyUp, code));
}

void FakeEvents::holdMouse(LabelButton button, Ms down, Ms up, int mouseButton) {
    Event press = make(down, Kind::mouseDown, mouseButton);
    press.button = button;
    add(press);
    add(make(up, Kind::mouseUp, mouseButton));
}

void FakeEvents::at(Ms time, std::function<void()> event) {
    Event e = make(time, Kind::call, 0);
    e.call = std::move(event);
    add(std::move(e));
}

void FakeEvents::playNote(HeardSource source, int note, Ms down, Ms up) {
    reportNoteOn(source, note, down);
    at(up, [this, source, note] { playedNoteUp(*app_, source, note); });
}

void FakeEvents::reportNoteOn(HeardSource source, int note, Ms when) {
    at(when, [this, source, note, when] {
        if (playedNoteDown(*app_, source, note))
            at(now_, [this, source, note, when] { dispatchPlayed(*app_, source, note, when); });
    });
}

void FakeEvents::applyDue() {
    // The state the hardware has now: the last press or release at or before the current time.
    while (applied_ < events_.size() && events_[applied_].at <= now_) {
        const Event& e = events_[applied_++];
        switch (e.kind) {
        case Kind::keyDown: down_[e.code] = true; break;
        case Kind::keyUp: down_[e.code] = false; break;
        case Kind::mouseDown:
            if (e.code == 1) down_[key::leftMouse] = true;
            break;
        case Kind::mouseUp:
            if (e.code == 1) down_[key::leftMouse] = false;
            break;
        case Kind::call: break;
        }
    }
}

bool FakeEvents::liveDown(int code) {
    applyDue();
    const auto it = down_.find(code);
    return it != down_.end() && it->second;
}

bool FakeEvents::held(int code) {
    return liveDown(code);
}

bool FakeEvents::keyIsDown(int code) {
    polled.push_back(code);
    // The real backend asks the server for the whole keyboard and pointer at once and answers the
    // polls after it from that reply until the snapshot is forgotten; so does this one.
    if (!snapshotFresh_) {
        applyDue();
        snapshot_ = down_;
        snapshotFresh_ = true;
        ++snapshotsTaken;
    }
    const auto it = snapshot_.find(code);
    return it != snapshot_.end() && it->second;
}

void FakeEvents::waitMs(int ms) {
    if (onWait) onWait(now_, ms);
    now_ += ms;
    forgetSnapshot();
    if (now_ > scriptEnd() + idleLimit_) stuck();
}

FakeEvents::Ms FakeEvents::scriptEnd() const {
    return std::max(events_.empty() ? Ms{0} : events_.back().at, runTo_);
}

namespace {

std::string keyName(int code) {
    switch (code) {
    case key::leftMouse: return "the left button";
    case key::esc: return "Esc";
    case key::space: return "Space";
    case key::left: return "Left";
    case key::up: return "Up";
    case key::right: return "Right";
    case key::down: return "Down";
    default: break;
    }
    if (code >= 'A' && code <= 'Z') return std::string(1, static_cast<char>(code));
    if (code >= '0' && code <= '9') return "digit " + std::string(1, static_cast<char>(code));
    if (code >= key::numpad0 && code <= key::numpad0 + 9)
        return "keypad " + std::to_string(code - key::numpad0);
    return "key " + std::to_string(code);
}

} // namespace

void FakeEvents::stuck() {
    // What the loop keeps asking about is what it waits for; the keys down say why it never ends.
    std::set<int> asked(polled.begin() +
                            static_cast<std::ptrdiff_t>(std::min(polledAtLastEvent_, polled.size())),
                        polled.end());
    std::ostringstream what;
    what << "a command loop still waits at " << now_ << " ms of virtual time, more than " << idleLimit_
         << " ms after the script's end at " << scriptEnd() << " ms; it polls:";
    if (asked.empty()) what << " nothing (a wait for time alone)";
    for (const int code : asked) what << ' ' << keyName(code) << ',';
    what << " and the keys down are:";
    bool any = false;
    for (const auto& [code, isDown] : down_)
        if (isDown) {
            what << ' ' << keyName(code) << ',';
            any = true;
        }
    if (!any) what << " none,";
    what << " with no event left to change them";
    // Said here too, in case the throw ends in a frame that cannot pass it on.
    std::cerr << what.str() << '\n';
    throw StuckWait(what.str());
}

int FakeEvents::waitForInput(int ms) {
    const Ms end = now_ + ms;
    // Events are handled as their time comes during the wait, as the window's event loop does;
    // the first key or mouse event ends it, and so does the window closing. One due at the wait's
    // very end is left to the pump that follows, as it is after a plain wait.
    while (nextToDeliver_ < events_.size() && events_[nextToDeliver_].at < end) {
        const Ms at = std::max(now_, events_[nextToDeliver_].at);
        if (onWait && at > now_) onWait(now_, static_cast<int>(at - now_));
        now_ = at;
        const long inputsBefore = inputsDelivered_;
        forgetSnapshot();
        deliverDue();
        forgetSnapshot();
        if (inputsDelivered_ != inputsBefore || (app_ && app_->closed)) return static_cast<int>(end - at);
    }
    if (onWait && end > now_) onWait(now_, static_cast<int>(end - now_));
    now_ = end;
    forgetSnapshot();
    return 0;
}

void FakeEvents::deliver(Event& e) {
    if (!app_ || app_->closed) return;
    const Delivery d{e.kind, e.code, e.repeat, e.button, e.at};
    if (beforeEach) beforeEach(d);
    if (e.kind != Kind::call) ++inputsDelivered_;
    // Every event that reaches the window ends the poll pass it interrupts.
    forgetSnapshot();
    switch (e.kind) {
    // Stamped with its own time, as the display server stamps a key.
    case Kind::keyDown:
        dispatchKey(*app_, e.code, e.repeat ? KeyPress::repeat : KeyPress::fresh, e.at);
        break;
    case Kind::keyUp: valveKeyUp(*app_, e.code); break;
    case Kind::mouseDown: labelMouseDown(*app_, e.button, e.code); break;
    case Kind::mouseUp: break;
    case Kind::call: e.call(); break;
    }
    if (afterEach) afterEach(d);
}

void FakeEvents::deliverDue() {
    // Deliver in time order every event that is due; a handler may pump again, nested, and
    // deliver later ones itself, so the cursor is read afresh each time. Copy out the event first:
    // a handler may schedule new ones, which moves the vector.
    while (nextToDeliver_ < events_.size() && events_[nextToDeliver_].at <= now_) {
        Event e = events_[nextToDeliver_++];
        polledAtLastEvent_ = polled.size();
        deliver(e);
    }
}

void FakeEvents::pumpEvents() {
    if (onPump) onPump();
    forgetSnapshot();
    deliverDue();
    forgetSnapshot();
}

void FakeEvents::runUntilIdle(Ms until) {
    // The window's own event loop: it hands each event to its handler directly, without going
    // through pumpEvents, just as the toolkit's loop does between commands.
    while (nextToDeliver_ < events_.size() && !(app_ && app_->closed)) {
        if (events_[nextToDeliver_].at > now_) now_ = events_[nextToDeliver_].at;
        deliverDue();
    }
    if (until > now_) now_ = until;
    runTo_ = std::max(runTo_, until);
}

void FakeEvents::runTo(Ms until) {
    while (nextToDeliver_ < events_.size() && events_[nextToDeliver_].at <= until &&
           !(app_ && app_->closed)) {
        if (events_[nextToDeliver_].at > now_) now_ = events_[nextToDeliver_].at;
        deliverDue();
    }
    if (until > now_) now_ = until;
    runTo_ = std::max(runTo_, until);
}

bool namesCommand(const Lirabel& app, int code) {
    switch (code) {
    case key::right:
    case key::left:
    case key::up:
    case key::down:
    case key::space:
    case key::esc: return true;
    default:
        if (code >= key::letterA && code <= key::letterH) return true;
        return key::isValveKey(code) && app.form.option1Selected() == 2;
    }
}

platform::MidiHandle RecordingMidi::openDefault() {
    const platform::MidiHandle h = 0x1000 + opened.size();
    opened.push_back(h);
    return h;
}

void RecordingMidi::shortMessage(platform::MidiHandle out, std::uint32_t message) {
    sent.push_back({clock_ ? clock_->now() : 0, out, message});
}

void RecordingMidi::close(platform::MidiHandle out) {
    closed.push_back(out);
}

std::vector<RecordingMidi::Note> RecordingMidi::notes() const {
    std::vector<Note> result;
    for (const MidiRecord& r : sent) {
        if (r.out == 0) continue;
        const std::uint32_t status = r.message & 0xF0u;
        if (status != 0x90u && status != 0x80u) continue;
        result.push_back({r.at, static_cast<int>((r.message >> 8) & 0x7Fu), status == 0x90u});
    }
    return result;
}

std::vector<int> RecordingMidi::sounding() const {
    std::vector<int> on;
    for (const Note& n : notes()) {
        if (n.on) {
            on.push_back(n.note);
        } else if (auto it = std::find(on.begin(), on.end(), n.note); it != on.end()) {
            on.erase(it);
        }
    }
    return on;
}

namespace {
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

std::string MemoryProfile::readString(const std::string& section, const std::string& key,
                                      const std::string& fallback) {
    const auto it = values.find(lower(section) + "/" + lower(key));
    return it == values.end() ? fallback : it->second;
}

void MemoryProfile::writeString(const std::string& section, const std::string& key,
                                const std::string& value) {
    writes.push_back(section + "/" + key + "=" + value);
    values[lower(section) + "/" + lower(key)] = value;
}

TestApp::TestApp(int midiDevices)
    : midi(&events, midiDevices), app(Services{events, midi, profile, placement, random}) {
    events.attach(app);
}

void TestApp::load() {
    formLoad(app);
}

} // namespace lirabel::test
