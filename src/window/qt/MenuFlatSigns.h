// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenu;

namespace lirabel::window {

// Draws each flat sign (♭) of the menu's item texts from the Latin face the window's captions take
// it from, at the sign's own width: the Japanese faces set it full width, so "B♭トランペット" would
// read as "B ♭トランペット". Everything else of an item (its place, its tick, its highlight, the
// rest of its text) is drawn by the application's style as before, and an item without the sign is
// left to the style alone.
void keepMenuFlatSignsNarrow(QMenu& menu);

} // namespace lirabel::window
