// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/WindowFonts.h"

#include <QApplication>
#include <QStringList>

namespace lirabel::window {

QString proportionalGothicFamily() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}

QString fixedGothicFamily() {
    return QStringLiteral("ＭＳ ゴシック");
}

void installWindowFonts() {
    // IPA Gothic keeps the widths the layout was drawn for: its proportional face sets kana
    // narrower than full width, so the captions fit their boxes. Noto's kana are all full width
    // and run past the right edge of the longer staff and range captions.
    const QStringList proportional{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
    const QStringList fixed{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")};
    QFont::insertSubstitutions(proportionalGothicFamily(), proportional);
    QFont::insertSubstitutions(fixedGothicFamily(), fixed);

    QFont font;
    font.setFamilies(proportional);
    font.setPointSize(9);
    QApplication::setFont(font);
}

QFont arrowFont() {
    QFont font(proportionalGothicFamily());
    font.setPointSize(12);
    return font;
}

QFont progressFont() {
    QFont font(fixedGothicFamily());
    font.setPointSize(9);
    return font;
}

} // namespace lirabel::window
