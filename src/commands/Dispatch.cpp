// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/Dispatch.h"

#include "commands/Commands.h"

#include <algorithm>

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

bool isValveKey(int code) {
    return (code >= 48 && code <= 51) || (code >= 96 && code <= 99);
}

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

} // namespace detail

namespace {

void runKey(Lirabel& app, int code) {
    NestingScope scope(app);
    switch (code) {
    case key::right:
        commandNext(app);
        return;
    case key::left:
        commandBack(app);
        return;
    case key::up:
        commandShowNote(app);
        return;
    case key::down:
        commandShowSyllable(app);
        return;
    case key::space:
        commandPlaySound(app);
        return;
    case key::esc:
        commandReset(app);
        return;
    default:
        break;
    }
    if (code >= key::letterA && code <= key::letterH) {
        judgeLetter(app, code);
    } else if (isValveKey(code)) {
        valveKeyDown(app, code);
    }
}

void releaseValve(Lirabel& app, int code) {
    auto& s = app.state;
    switch (code) {
    case 48:
    case 96:
        s.valve0Up = true;
        break;
    case 49:
    case 97:
        s.valve1Up = true;
        break;
    case 50:
    case 98:
        s.valve2Up = true;
        break;
    case 51:
    case 99:
        s.valve3Up = true;
        break;
    default:
        break;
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
    releaseValve(app, code);
}

void runDeferredKeys(Lirabel& app) {
    while (!app.deferredKeys.empty() && app.nesting < nestingLimit && !app.closed) {
        const Lirabel::DeferredKey k = app.deferredKeys.front();
        app.deferredKeys.pop_front();
        if (k.keyUp) {
            releaseValve(app, k.code);
        } else {
            runKey(app, k.code);
        }
    }
}

int buttonKeyCode(LabelButton button) {
    switch (button) {
    case LabelButton::back:
        return key::left;
    case LabelButton::next:
        return key::right;
    case LabelButton::reset:
        return key::esc;
    case LabelButton::showNote:
        return key::up;
    case LabelButton::showSyllable:
        return key::down;
    case LabelButton::playSound:
        return key::space;
    }
    return 0;
}

void labelMouseDown(Lirabel& app, LabelButton button, int mouseButton) {
    if (mouseButton != 1) return;
    dispatchKey(app, buttonKeyCode(button));
}

} // namespace lirabel
