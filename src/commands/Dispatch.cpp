// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/Dispatch.h"

#include "commands/Commands.h"

#include <algorithm>

namespace lirabel {
namespace {

// Counts how deep handlers are nested in each other's pumps.
struct NestingScope {
    explicit NestingScope(Lirabel& app) : app_(app) {
        ++app_.nesting;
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

void runKey(Lirabel& app, int code) {
    NestingScope scope(app);
    switch (code) {
    case key::right: commandNext(app); return;
    case key::left: commandBack(app); return;
    case key::up: commandShowNote(app); return;
    case key::down: commandShowSyllable(app); return;
    case key::space: commandPlaySound(app); return;
    case key::esc: commandReset(app); return;
    default: break;
    }
    if (code >= key::letterA && code <= key::letterH) {
        judgeLetter(app, code);
    } else if (key::isValveKey(code)) {
        valveKeyDown(app, code);
    }
}

} // namespace

void dispatchKey(Lirabel& app, int code, KeyPress press) {
    if (app.closed || app.nesting >= nestingLimit) return;
    if (press == KeyPress::repeat) {
        if (code >= key::letterA && code <= key::letterH) return;
        if (!app.services.events.keyIsDown(code)) return;
    }
    runKey(app, code);
}

namespace {

const ListenItem& itemOf(const Lirabel& app, HeardSource source) {
    return source == HeardSource::microphone ? app.form.listen.microphone : app.form.listen.midiKeyboard;
}

} // namespace

bool playedNoteDown(Lirabel& app, HeardSource source, int note) {
    if (app.closed || !HeardNotes::valid(note) || !itemOf(app, source).active()) return false;
    if (app.heard.isDown(source, note)) return false;
    app.heard.set(source, note, true);
    return true;
}

void playedNoteUp(Lirabel& app, HeardSource source, int note) {
    app.heard.set(source, note, false);
}

void dispatchPlayed(Lirabel& app, HeardSource source, int note) {
    if (app.closed || app.nesting >= nestingLimit || !itemOf(app, source).active()) return;
    NestingScope scope(app);
    judgePlayed(app, source, note);
}

void valveKeyUp(Lirabel& app, int code) {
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
    dispatchKey(app, buttonKeyCode(button));
}

} // namespace lirabel
