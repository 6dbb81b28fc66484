// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/Dispatch.h"

#include "commands/Commands.h"

#include <algorithm>
#include <string>

namespace lirabel {
namespace {

namespace key = platform::key;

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

namespace detail {

bool tick(Lirabel& app, int ms) {
    runDeferredKeys(app);
    if (app.closed) return false;
    app.services.events.pumpEvents();
    if (app.closed) return false;
    app.services.events.waitMs(ms);
    return !app.closed;
}

void showJudgement(Lirabel& app, bool correct) {
    setLamp(app.form, Lamp::green, correct);
    setLamp(app.form, Lamp::red, !correct);
    auto& s = app.state;
    if (correct) {
        s.correctCount += 1;
        app.form.label3[0].text = std::to_string(s.correctCount);
    } else {
        s.wrongCount += 1;
        app.form.label3[1].text = std::to_string(s.wrongCount);
    }
}

} // namespace detail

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
    } else if (isValveKey(code)) {
        valveKeyDown(app, code);
    }
}

} // namespace

void dispatchKey(Lirabel& app, int code) {
    if (app.closed) return;
    if (app.nesting >= nestingLimit) {
        app.deferredKeys.push_back({code, false});
        return;
    }
    runKey(app, code);
    if (app.nesting == 0) runDeferredKeys(app);
}

void valveKeyUp(Lirabel& app, int code) {
    if (!app.deferredKeys.empty()) {
        app.deferredKeys.push_back({code, true});
        return;
    }
    releaseValveKey(app, code);
}

void runDeferredKeys(Lirabel& app) {
    while (!app.deferredKeys.empty() && app.nesting < nestingLimit && !app.closed) {
        const Lirabel::DeferredKey k = app.deferredKeys.front();
        app.deferredKeys.pop_front();
        if (k.keyUp) {
            releaseValveKey(app, k.code);
        } else {
            runKey(app, k.code);
        }
    }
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
