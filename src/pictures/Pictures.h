// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace lirabel::pictures {

// Logical size of a catalogue picture; an empty size for an id outside the catalogue.
QSize pictureSize(int id);

// The picture of a catalogue id, drawn at the given device pixel ratio (its devicePixelRatio is
// set, so its logical size is pictureSize(id)). Drawn once per id and ratio and kept; a null image
// for an id outside the catalogue. Call from the GUI thread only.
const QImage& picture(int id, qreal devicePixelRatio = 1.0);

} // namespace lirabel::pictures
