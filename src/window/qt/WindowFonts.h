// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace lirabel::window {

// The two Japanese Gothic faces the layout names: the proportional one of the arrows and the
// fixed-pitch one of the progress text.
QString proportionalGothicFamily(); // "ＭＳ Ｐゴシック"
QString fixedGothicFamily();        // "ＭＳ ゴシック"

// Maps both names to IPA Gothic (Debian's fonts-ipafont-gothic: IPAPGothic and IPAGothic), with
// the Noto CJK faces of fonts-noto-cjk as the second choice, and makes the proportional face at
// 9 points the application's default font, a size whose lines fit the 17-pixel-high labels and
// boxes. Call once, after the QApplication exists and before any window is built.
void installWindowFonts();

// The layout's fonts, for the controls that name one.
QFont arrowFont();    // "ＭＳ Ｐゴシック", 12 points
QFont progressFont(); // "ＭＳ ゴシック", 9 points

} // namespace lirabel::window
