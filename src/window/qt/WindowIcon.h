// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace lirabel::window {

// The program's icon, 48 x 48: a staff with one note and a lit lamp. Drawn without anti-aliasing
// from a handful of flat colours, so it stays a crisp 16-colour picture. Needs no QGuiApplication.
QImage drawWindowIcon();

} // namespace lirabel::window
