// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace lirabel::window {

// The program's icon as a scalable drawing: the very shapes of paintWindowIcon, in an SVG document
// whose view box is the icon's 48 x 48 grid. Kept apart from the window so that only the build
// step that writes the icon, not the program, needs Qt's SVG module.
QByteArray windowIconSvg();

} // namespace lirabel::window
