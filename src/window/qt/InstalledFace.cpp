// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/InstalledFace.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace lirabel::window {

// Resolves wanted font names to an installed family in two stages: one function gathers every name
// fontconfig holds for a family, the other compares names with the installed list, asking its
// `namesOf` callback for alternatives only when the direct comparison fails. Neither keeps state
// between calls.
QStringList fontconfigFamilyNames(const QString& family) {
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                          &FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, nullptr), &FcObjectSetDestroy);
    if (!pattern || !objects) return {};
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    // A listing matches the asked name against each of a font's names, whatever their language.
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
    QStringList names;
    if (!fonts) return names;
    for (int f = 0; f < fonts->nfont; ++f) {
        FcChar8* value = nullptr;
        // A font can carry several family names, so the index rises until fontconfig reports no
        // match. The string still belongs to the pattern; fromUtf8 copies it before the set is
        // freed.
        for (int i = 0; FcPatternGetString(fonts->fonts[f], FC_FAMILY, i, &value) == FcResultMatch; ++i) {
            const QString each = QString::fromUtf8(reinterpret_cast<const char*>(value));
            // Regular and bold faces of one family repeat its names; each spelling is kept once.
            if (!names.contains(each)) names.append(each);
        }
    }
    return names;
}

QString installedFace(const QStringList& wanted, const QStringList& installed,
                      const std::function<QStringList(const QString&)>& namesOf) {
    const auto listed = [&installed](const QString& name) {
        for (const QString& each : installed)
            if (each.compare(name, Qt::CaseInsensitive) == 0) return each;
        return QString();
    };
    // Order in `wanted` outranks directness: with wanted {A, B}, installed {B, A2} and namesOf(A)
    // giving A2, the result is A2, not B.
    for (const QString& name : wanted) {
        if (const QString as = listed(name); !as.isEmpty()) return as;
        for (const QString& other : namesOf(name))
            if (const QString as = listed(other); !as.isEmpty()) return as;
    }
    return {};
}

} // namespace lirabel::window
