// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"

namespace lirabel {

// Whether a key-down is the key's own press or one the keyboard auto-repeats while it is held.
enum class KeyPress { fresh, repeat };

// The one way into every command: the window's key-down with the key's virtual-key code, and the
// left-button presses on the label buttons with their codes. Codes outside the key table do nothing.
//
// Repeats: a repeat starts a command only while its key is still down when it is handled, and a
// letter's repeat never answers. A repeat that waited in the queue behind a command's last wait,
// and so arrives after its key was let go, is dropped: it would step, judge or open a chord a
// second time for one press. Repeats of a key still held go through the gates like any press (a
// held Right steps on with them when no note holds it; a valve key's repeat opens a new chord once
// its flag is free again).
//
// Nesting: a key that arrives while handlers are already nested nestingLimit deep is dropped at
// the pump that would run it, as a full keyboard buffer drops keys; it is never kept for later.
void dispatchKey(Lirabel& app, int code, KeyPress press = KeyPress::fresh);

// The window's key-up, and its only key-up handling: marks the valve keys as let go. It never
// nests and is never dropped, so no valve key stays held after its release.
void valveKeyUp(Lirabel& app, int code);

// A played note begins or ends, from a device whose tick is on. The state of every played note
// is kept at once, like a key's; playedNoteDown returns whether the note is a fresh one worth
// judging (a note already down, reported twice through two routes, is not).
bool playedNoteDown(Lirabel& app, HeardSource source, int note);
void playedNoteUp(Lirabel& app, HeardSource source, int note);

// Judges a fresh played note as one more window event: gated, nested and dropped like a key.
void dispatchPlayed(Lirabel& app, HeardSource source, int note);

// Both at once, for a source that delivers each note as its own event.
inline void playNoteDown(Lirabel& app, HeardSource source, int note) {
    if (playedNoteDown(app, source, note)) dispatchPlayed(app, source, note);
}

// A mouse press on any label of a label button: the left button (1) sends the button's code;
// any other button does nothing.
void labelMouseDown(Lirabel& app, LabelButton button, int mouseButton);

// Handlers nest in each other's waits while keys keep coming: an answer key pressed every 70 ms
// nests one level deeper each time. The limit keeps the stack bounded however fast keys arrive;
// it lies well above what fast play reaches (15 answers a second for 10 s nest about 150 deep)
// and, at the stack one level takes through the real window's pump, well inside the event
// thread's stack (measured by bench/commands/NestingStack.cpp: about 0.6 KiB a level,
// 1.3 KiB under AddressSanitizer).
inline constexpr int nestingLimit = 256;

// The code a label button sends.
int buttonKeyCode(LabelButton button);

} // namespace lirabel
