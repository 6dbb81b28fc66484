// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lirabel::window {

// The whole words of a caption that its place shortens, in the window's language, for a screen
// reader's name and a tooltip; empty where the caption itself says it all. `source` is the
// caption's source text (its Japanese). The Japanese captions are whole as they stand, so the
// Japanese window gets no tooltip and its controls keep their captions as their names.
QString wholeWords(const QString& source);

} // namespace lirabel::window
