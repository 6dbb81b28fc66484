// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/Pictures.h"

#include "pictures/PictureDrawing.h"

#include <map>
#include <utility>

namespace lirabel::pictures {

const QImage& picture(int id, qreal devicePixelRatio) {
    static const QImage none;
    // std::map keeps its elements in place, so the references handed out stay valid.
    static std::map<std::pair<int, qreal>, QImage> cache;
    if (pictureSize(id).isEmpty()) return none;

    const std::pair key{id, clampedDevicePixelRatio(devicePixelRatio)};
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    QImage image = drawPicture(id, key.second);
    if (image.isNull()) return none; // no QGuiApplication yet: nothing kept, so a later call draws it
    return cache.emplace(key, std::move(image)).first->second;
}

} // namespace lirabel::pictures
