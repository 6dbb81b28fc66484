// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/Dispatch.h"

#include "commands/CommandWaits.h"
#include "commands/Commands.h"
#include "drill/ModMain.h"

#include <algorithm>

namespace lirabel {
namespace {

// Counts how deep handlers are nested in each other's pumps.
struct NestingScope {
    explicit NestingScope(Lirabel& app) : app_(app) {
        ++app_.nesting;
        // A high-water mark: the destructor lowers only nesting, so this keeps the greatest depth
        // reached.
        app_.deepestNesting = std::max(app_.deepestNesting, app_.nesting);
    }
    ~NestingScope() { --app_.nesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    Lirabel& app_;
};

} // namespace

namespace {

// The gates lie in the commands themselves, so a press is counted and observed even when its
// command refuses it or the code matches no key. Repeats reach the observer but leave
// pressesHandled alone.
void runKey(Lirabel& app, int code, KeyPress press) {
    if (press == KeyPress::fresh) ++app.pressesHandled;
    if (app.commandObserver) app.commandObserver(code, true);
    {
        // The scope ends before the observer's closing call, so nesting is back at the outer level
        // by then. Commands run from this one's pumps report their own pairs in between.
        NestingScope scope(app);
        switch (code) {
        case key::right: commandNext(app); break;
        case key::left: commandBack(app); break;
        case key::up: commandShowNote(app); break;
        case key::down: commandShowSyllable(app); break;
        case key::space: commandPlaySound(app); break;
        case key::esc: commandReset(app); break;
        default:
            if (code >= key::letterA && code <= key::letterH) {
                judgeLetter(app, code);
            } else if (key::isValveKey(code)) {
                valveKeyDown(app, code);
            }
        }
    }
    if (app.commandObserver) app.commandObserver(code, false);
}

const ListenItem& itemOf(const Lirabel& app, HeardSource source) {
    return source == HeardSource::microphone ? app.form.listen.microphone : app.form.listen.midiKeyboard;
}

void runPlayed(Lirabel& app, HeardSource source, int note) {
    // Asked again here because the note may have been held back since dispatchPlayed checked it,
    // and its source switched off meanwhile.
    if (!itemOf(app, source).active()) return;
    ++app.pressesHandled;
    if (app.commandObserver) app.commandObserver(-1, true);
    {
        NestingScope scope(app);
        judgePlayed(app, source, note);
    }
    if (app.commandObserver) app.commandObserver(-1, false);
}

// Show note, show syllable and reset refuse themselves after one use (their buttons' looks), so
// they may run nested inside any wait without deepening the nesting more than once each.
bool refusesItselfAfterUse(int code) {
    return code == key::up || code == key::down || code == key::esc;
}

bool isValveEvent(const HeldBackEvent& e) {
    // For a played note, code holds the note number, which could equal a valve key's code, so the
    // kind is tested first.
    return e.kind != HeldBackEvent::Kind::played && key::isValveKey(e.code);
}

// Whether a command arriving now may run at once, nested where it arrives.
bool runsNow(Lirabel& app, const HeldBackEvent& e) {
    const CommandWaits& w = waitsOf(app);
    switch (w.kind) {
    case WaitKind::none: return w.heldBack.empty();
    case WaitKind::held: return w.heldBack.empty() && (*w.heldStill)();
    case WaitKind::timeAlone:
        return w.heldBack.empty() && e.kind == HeldBackEvent::Kind::keyDown && refusesItselfAfterUse(e.code);
    case WaitKind::chord: return isValveEvent(e);
    }
    return false;
}

void run(Lirabel& app, const HeldBackEvent& e, bool wasHeldBack) {
    using Kind = HeldBackEvent::Kind;
    // An answer is timed by its own event, however long it waited behind a command.
    if (app.form.practice.answerTimes && e.kind != Kind::keyUp) app.state.timing.inputAt = e.atMs;
    switch (e.kind) {
    case Kind::keyDown: runKey(app, e.code, KeyPress::fresh); return;
    case Kind::keyRepeat:
        // A repeat held back while its key was let go would repeat a press that is over.
        if (!wasHeldBack || app.services.events.keyIsDown(e.code)) runKey(app, e.code, KeyPress::repeat);
        return;
    case Kind::keyUp: releaseValveKey(app, e.code); return;
    case Kind::played: runPlayed(app, e.source, e.code); return;
    }
}

// Runs the event now, or holds it back behind the waits it must not nest in.
void arrive(Lirabel& app, const HeldBackEvent& e) {
    // The pass's answer times stay over the staff until the next key, which is then handled as usual.
    if (e.kind == HeldBackEvent::Kind::keyDown || e.kind == HeldBackEvent::Kind::played)
        app.form.answerSummary.reset();
    if (runsNow(app, e)) {
        run(app, e, false);
    } else {
        waitsOf(app).heldBack.push_back(e);
    }
    runHeldBack(app);
}

// Whether a key-down names a command here: a row of the key table, and the digits only on the
// trumpet staff. Any other key does nothing at all, so it neither waits its turn nor cuts a wait.
bool commandFor(const Lirabel& app, int code) {
    switch (code) {
    case key::right:
    case key::left:
    case key::up:
    case key::down:
    case key::space:
    case key::esc: return true;
    default:
        if (code >= key::letterA && code <= key::letterH) return true;
        return key::isValveKey(code) && onTrumpetStaff(app);
    }
}

} // namespace

void runHeldBack(Lirabel& app) {
    CommandWaits& waits = waitsOf(app);
    auto& queue = waits.heldBack;
    if (waits.kind == WaitKind::chord) {
        // The chord collects its own valve keys, in their order; the rest wait for its judgement.
        for (auto it = queue.begin(); it != queue.end() && !app.closed;) {
            if (!isValveEvent(*it)) {
                ++it;
                continue;
            }
            const HeldBackEvent e = *it;
            it = queue.erase(it);
            const auto index = it - queue.begin();
            run(app, e, true);
            it = queue.begin() + std::min<std::ptrdiff_t>(index, static_cast<std::ptrdiff_t>(queue.size()));
        }
        return;
    }
    // Waits for time alone hold everything back until they have ended.
    while (!queue.empty() && !app.closed) {
        if (waits.kind == WaitKind::timeAlone) return;
        if (waits.kind == WaitKind::held && !(*waits.heldStill)()) return;
        const HeldBackEvent e = queue.front();
        queue.pop_front();
        const bool lampLeftLit = waits.greenOwedIdle;
        const long judgedBefore = waits.judgementsShown;
        run(app, e, true);
        // A green lamp left lit for this key goes idle once the key has run without a judgement
        // of its own (one left lit again meanwhile belongs to a newer key).
        if (lampLeftLit && waits.judgementsShown == judgedBefore) {
            waits.greenOwedIdle = false;
            setLamp(app.form, Lamp::green, false);
        }
    }
    if (app.closed) queue.clear();
}

void dispatchKey(Lirabel& app, int code, KeyPress press, std::int64_t atMs) {
    if (app.closed || !commandFor(app, code)) return;
    if (press == KeyPress::repeat) {
        if (code >= key::letterA && code <= key::letterH) return;
        if (!app.services.events.keyIsDown(code)) return;
    }
    using Kind = HeldBackEvent::Kind;
    arrive(app,
           {press == KeyPress::fresh ? Kind::keyDown : Kind::keyRepeat, code, HeardSource::microphone, atMs});
}

bool playedNoteDown(Lirabel& app, HeardSource source, int note) {
    if (app.closed || !HeardNotes::valid(note) || !itemOf(app, source).active()) return false;
    if (app.heard.isDown(source, note)) return false;
    // Set at once, outside the queue, so a judgement that runs later can tell whether the note
    // still sounds.
    app.heard.set(source, note, true);
    return true;
}

void playedNoteUp(Lirabel& app, HeardSource source, int note) {
    // Works even when the source is switched off, so an answer loop waiting for this note's end
    // can finish.
    app.heard.set(source, note, false);
}

void dispatchPlayed(Lirabel& app, HeardSource source, int note, std::int64_t atMs) {
    if (app.closed || !itemOf(app, source).active()) return;
    arrive(app, {HeldBackEvent::Kind::played, note, source, atMs});
}

void valveKeyUp(Lirabel& app, int code) {
    if (!key::isValveKey(code)) return;
    const CommandWaits& waits = waitsOf(app);
    const auto& queue = waits.heldBack;
    const bool behindItsDown = std::any_of(queue.begin(), queue.end(), isValveEvent);
    const bool chordForming = waits.kind == WaitKind::chord;
    if (!queue.empty() && (behindItsDown || !chordForming)) {
        waitsOf(app).heldBack.push_back({HeldBackEvent::Kind::keyUp, code});
        return;
    }
    releaseValveKey(app, code);
}

int buttonKeyCode(LabelButton button) {
    switch (button) {
    case LabelButton::back: return key::left;
    case LabelButton::next: return key::right;
    case LabelButton::reset: return key::esc;
    case LabelButton::showNote: return key::up;
    case LabelButton::showSyllable: return key::down;
    case LabelButton::playSound: return key::space;
    }
    return 0;
}

void labelMouseDown(Lirabel& app, LabelButton button, int mouseButton) {
    if (mouseButton != 1) return;
    // Goes in as a fresh press, so the test for repeats never asks whether the matching keyboard
    // key is down.
    dispatchKey(app, buttonKeyCode(button));
}

} // namespace lirabel
