// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>

class QWidget;

namespace lirabel::window {

// The two Japanese Gothic faces the layout names: the proportional one of the arrows and the
// fixed-pitch one of the progress text.
QString proportionalGothicFamily(); // "ＭＳ Ｐゴシック"
QString fixedGothicFamily();        // "ＭＳ ゴシック"

// The faces the window's text is drawn from, each role with its choices in order of preference:
// the proportional Gothic, the fixed-pitch Gothic and the face of the flat signs. Plain data, to be
// had before any application exists.
std::array<QStringList, 3> windowFaceChoices();
QString flatSignFamily(); // "DejaVu Sans"

// Maps both names to IPA Gothic (Debian's fonts-ipafont-gothic: IPAPGothic and IPAGothic), with
// the Noto CJK faces of fonts-noto-cjk as the second choice, and makes the proportional face at
// 9 points the application's default font, a size whose lines fit the 17-pixel-high labels and
// boxes. Call once, after the QApplication exists and before any window is built.
void installWindowFonts();

// Draws each flat sign (♭) of the control's caption from a Latin face, at the sign's own width:
// the Japanese faces set it full width, which leaves "B♭トランペット" reading as "B ♭トランペット".
// The rest of the caption, and its place, stay those of the control's own font. Nothing changes
// for a caption without the sign.
void keepFlatSignsNarrow(QWidget& control);

// Draws the control's caption (a label's text, a box's or button's caption) at a smaller size where
// the face in use would take its pixels past the control, or past `room` (in the control's own
// coordinates) when that is given. The layout's own faces fit every caption at their sizes, so
// their window is drawn as before; a face standing in for them may not (Noto's full-width kana, its
// taller lines), and then only its size gives way. Flat signs are kept narrow as above.
void keepCaptionInside(QWidget& control, QRect room = {});

// The font `text` is drawn in by the above when it is laid out in `rect` with `flags` and must
// stay in `room`: `font` itself, or the size of it at which the text fits. For text a control
// draws itself.
QFont captionFontWithin(const QFont& font, const QString& text, int flags, const QRect& rect,
                        const QRect& room);

// The layout's fonts, for the controls that name one.
QFont arrowFont();    // "ＭＳ Ｐゴシック", 12 points
QFont progressFont(); // "ＭＳ ゴシック", 9 points

} // namespace lirabel::window
