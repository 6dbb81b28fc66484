// SPDX-License-Identifier: GPL-3.0-or-later
// The window's faces found among the installed families however the desktop's language names them
// (ctest runs this binary under LANG=C, ja_JP.UTF-8 and en_US.UTF-8).
#include "window/qt/InstalledFace.h"
#include "window/qt/WindowFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace lirabel::window {
namespace {

// The names fontconfig gives IPA's and Noto's faces, by any one of them.
QStringList fakeNamesOf(const QString& family) {
    static const QList<QStringList> fonts = {
        {"IPAPGothic", "IPA Pゴシック"},
        {"IPAGothic", "IPAゴシック"},
        {"Noto Sans CJK JP"},
        {"Noto Sans Mono CJK JP"},
    };
    for (const QStringList& names : fonts)
        if (names.contains(family, Qt::CaseInsensitive)) return names;
    return {};
}

TEST(InstalledFace, FindsTheFirstWantedFaceUnderTheNameTheDatabaseLists) {
    const QStringList proportional{"IPAPGothic", "Noto Sans CJK JP"};
    const QStringList fixed{"IPAGothic", "Noto Sans Mono CJK JP"};
    struct Case {
        const char* desktop;
        QStringList installed;
        QString proportional, fixed;
    };
    const Case cases[] = {
        {"English names",
         {"DejaVu Sans", "IPAGothic", "IPAPGothic", "Noto Sans CJK JP"},
         "IPAPGothic",
         "IPAGothic"},
        {"Japanese names",
         {"DejaVu Sans", "IPA Pゴシック", "IPAゴシック", "Noto Sans CJK JP", "Noto Sans Mono CJK JP"},
         "IPA Pゴシック",
         "IPAゴシック"},
        {"other case", {"ipapgothic", "ipagothic"}, "ipapgothic", "ipagothic"},
        {"Noto only",
         {"DejaVu Sans", "Noto Sans CJK JP", "Noto Sans Mono CJK JP"},
         "Noto Sans CJK JP",
         "Noto Sans Mono CJK JP"},
        {"neither", {"DejaVu Sans"}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installedFace(proportional, c.installed, fakeNamesOf), c.proportional) << c.desktop;
        EXPECT_EQ(installedFace(fixed, c.installed, fakeNamesOf), c.fixed) << c.desktop;
    }
    // A wanted name found only through another font's names is not taken for it.
    EXPECT_EQ(installedFace({"IPAPGothic"}, {"IPAゴシック"}, fakeNamesOf), QString());
}

TEST(InstalledFace, FontconfigGivesEveryNameOfAnInstalledFace) {
    const QStringList names = fontconfigFamilyNames(QStringLiteral("IPAPGothic"));
    if (names.isEmpty()) GTEST_SKIP() << "IPA Gothic (fonts-ipafont-gothic) is not installed";
    EXPECT_TRUE(names.contains(QStringLiteral("IPA Pゴシック")));
    EXPECT_EQ(fontconfigFamilyNames(QStringLiteral("IPA Pゴシック")), names)
        << "found by its Japanese name too";
    EXPECT_TRUE(fontconfigFamilyNames(QStringLiteral("No Such Face 31337")).isEmpty());
}

// What the window draws with: one installed family for each role, the IPA faces where they are,
// under whichever name this locale lists them.
TEST(InstalledFace, TheWindowsFacesAreTheInstalledIpaFacesUnderThisLocale) {
    const QStringList ipa = fontconfigFamilyNames(QStringLiteral("IPAPGothic"));
    const QStringList ipaFixed = fontconfigFamilyNames(QStringLiteral("IPAGothic"));
    if (ipa.isEmpty() || ipaFixed.isEmpty()) GTEST_SKIP() << "IPA Gothic is not installed";
    const QStringList installed = QFontDatabase::families();
    for (const QFont& font : {QApplication::font(), arrowFont(), progressFont()}) {
        ASSERT_EQ(font.families().size(), 1) << font.families().join(", ").toStdString();
        const QString family = font.families().first();
        EXPECT_TRUE(installed.contains(family)) << family.toStdString();
        EXPECT_EQ(QFontInfo(font).family(), family);
    }
    EXPECT_TRUE(ipa.contains(QApplication::font().families().first()));
    EXPECT_TRUE(ipa.contains(arrowFont().families().first()));
    EXPECT_TRUE(ipaFixed.contains(progressFont().families().first()));
}

} // namespace
} // namespace lirabel::window
