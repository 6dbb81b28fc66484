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
// Nesting: a key that arrives while a command waits for a key still held runs nested at once; one
// that arrives while commands only wait out time is held back, cuts those waits short and runs once
// they have ended (commands/CommandLoop.h). No key is ever dropped, and the nesting stays within a
// few levels plus one for each key held.
//
// `atMs` is the key event's own time on the monotonic clock (milliseconds), where the window knows
// it: an answer is timed by it, not by the moment its command runs.
void dispatchKey(Lirabel& app, int code, KeyPress press = KeyPress::fresh, std::int64_t atMs = noInputTime);

// The window's key-up, and its only key-up handling: marks the valve keys as let go. It never
// nests and is never dropped, so no valve key stays held after its release; behind a held-back
// key-down it waits its turn, so a key never goes down after its own key-up.
void valveKeyUp(Lirabel& app, int code);

// A played note begins or ends, from a device whose tick is on. The state of every played note
// is kept at once, like a key's; playedNoteDown returns whether the note is a fresh one worth
// judging (a note already down, reported twice through two routes, is not).
bool playedNoteDown(Lirabel& app, HeardSource source, int note);
void playedNoteUp(Lirabel& app, HeardSource source, int note);

// Judges a fresh played note as one more window event: gated, nested and held back like a key.
// The devices keep the two steps apart: the note's state is kept as it is read, and its judgement
// is posted to the event thread, so other events may come between them.
// `atMs` is the played note's onset on the monotonic clock, where known.
void dispatchPlayed(Lirabel& app, HeardSource source, int note, std::int64_t atMs = noInputTime);

// A mouse press on any label of a label button: the left button (1) sends the button's code;
// any other button does nothing.
void labelMouseDown(Lirabel& app, LabelButton button, int mouseButton);

// Runs the held-back window events that may run where the innermost loop now waits: all of them
// between commands or while its key is still held, the valve keys while a chord forms. The command
// loops call it; nothing else needs to.
void runHeldBack(Lirabel& app);

// The code a label button sends.
int buttonKeyCode(LabelButton button);

} // namespace lirabel
