// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace lirabel::window {

// Every family name that fontconfig gives the installed fonts of `family` (looked up by any of
// their names), in every language the fonts name themselves in: for IPA's proportional face both
// "IPAPGothic" and "IPA Pゴシック". Empty when no installed font has the name. A plain listing of
// the current configuration, without its substitutions or sorting.
QStringList fontconfigFamilyNames(const QString& family);

// The first of `wanted` that is installed, spelt as `installed` (the font database's families)
// spells it, or empty when none is. The database names a family in the desktop's language where
// the font has a name in it: under a Japanese locale IPA's faces are listed as "IPA Pゴシック" and
// "IPAゴシック" only, so each wanted name that is not listed as it stands is looked up through
// `namesOf`, the other names of the same fonts.
QString installedFace(const QStringList& wanted, const QStringList& installed,
                      const std::function<QStringList(const QString&)>& namesOf);

} // namespace lirabel::window
