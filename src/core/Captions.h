// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The captions the model gives its labels are written in Japanese, the window's own language, and
// the window translates them as it draws them, in the context "Form". This marker only names such
// a literal for Qt's lupdate, which knows it as an alias of QT_TRANSLATE_NOOP (see
// translations/CMakeLists.txt); in the code it is the literal itself, so no layer below the
// window needs Qt.
#define LIRABEL_TRANSLATE_NOOP(context, text) text

namespace lirabel {

// The translation context of every caption of the form model.
inline constexpr const char* formCaptionContext = "Form";

} // namespace lirabel
