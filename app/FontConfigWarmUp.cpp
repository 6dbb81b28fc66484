// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <utility>

namespace lirabel {
namespace {

// A rule that accepts the fonts of the given families and rejects every other font. Accepting
// patterns are matched before rejecting ones, whatever their order.
std::string acceptingOnly(const std::vector<std::vector<std::string>>& roles) {
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
                      "<fontconfig><selectfont><acceptfont>";
    for (const auto& families : roles)
        for (const std::string& family : families)
            xml += "<pattern><patelt name=\"family\"><string>" + family + "</string></patelt></pattern>";
    xml += "</acceptfont><rejectfont><pattern/></rejectfont></selectfont></fontconfig>";
    return xml;
}

bool hasFace(FcConfig* config, const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// The desktop's configuration narrowed to `roles`' faces, made current; false, with nothing
// changed, when it cannot be read or a role would be left without a face.
bool useOnly(const std::vector<std::vector<std::string>>& roles) {
    FcConfig* config = FcConfigCreate();
    if (!config) return false;
    const std::string rule = acceptingOnly(roles);
    bool usable =
        FcConfigParseAndLoad(config, nullptr, FcTrue) &&
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule.c_str()), FcTrue) &&
        FcConfigBuildFonts(config);
    for (const auto& families : roles)
        usable = usable && std::any_of(families.begin(), families.end(), [config](const std::string& family) {
                     return hasFace(config, family);
                 });
    // The current configuration holds a reference of its own.
    usable = usable && FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    return usable;
}

} // namespace

// FcInit is safe to call from several threads: whichever comes second waits for, or reuses, the
// configuration the first one loaded.
FontConfigWarmUp::FontConfigWarmUp(std::vector<std::vector<std::string>> roles)
    : thread_([roles = std::move(roles)] {
          if (!useOnly(roles)) FcInit();
      }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    wait();
}

void FontConfigWarmUp::wait() {
    if (thread_.joinable()) thread_.join();
}

} // namespace lirabel
