// SPDX-License-Identifier: GPL-3.0-or-later
// The font configuration the window starts with: the desktop's own, narrowed to the faces the
// window draws from, or left whole when a role would have no face at all.
#include "FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The families of every font the current configuration lists, one entry per font (its first name).
std::vector<std::string> listedFamilies() {
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, all, objects);
    std::vector<std::string> families;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families.emplace_back(reinterpret_cast<const char*>(family));
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return families;
}

std::size_t desktopFontCount() {
    FcConfig* desktop = FcInitLoadConfigAndFonts();
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(desktop, all, objects);
    const std::size_t count = fonts ? static_cast<std::size_t>(fonts->nfont) : 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    FcConfigDestroy(desktop);
    return count;
}

TEST(FontConfigWarmUp, OnlyTheWindowsFacesAreListed) {
    const std::size_t desktop = desktopFontCount();
    lirabel::FontConfigWarmUp warmUp({{"IPAPGothic", "Noto Sans CJK JP"}, {"IPAGothic"}, {"DejaVu Sans"}});
    warmUp.wait();
    const std::vector<std::string> families = listedFamilies();
    const std::set<std::string> seen(families.begin(), families.end());
    // Both choices of a role stay, as do the fonts of several faces (Noto's weights).
    EXPECT_TRUE(seen.count("IPAPGothic"));
    EXPECT_TRUE(seen.count("Noto Sans CJK JP"));
    EXPECT_TRUE(seen.count("IPAGothic"));
    EXPECT_TRUE(seen.count("DejaVu Sans"));
    for (const std::string& family : seen)
        EXPECT_TRUE(family == "IPAPGothic" || family == "Noto Sans CJK JP" || family == "IPAGothic" ||
                    family == "DejaVu Sans")
            << family;
    EXPECT_LT(families.size(), desktop);
}

TEST(FontConfigWarmUp, ARoleWithoutAnInstalledFaceLeavesTheDesktopsFonts) {
    const std::size_t desktop = desktopFontCount();
    ASSERT_GT(desktop, 4u);
    lirabel::FontConfigWarmUp warmUp({{"IPAPGothic"}, {"No Such Family", "Nor This One"}});
    warmUp.wait();
    EXPECT_EQ(listedFamilies().size(), desktop);
}

} // namespace
