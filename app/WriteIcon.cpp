// SPDX-License-Identifier: GPL-3.0-or-later
// Build step: writes the program icon to the path given, as a PNG of the side given or as an SVG
// document; both come from the one drawing the window shows.
#include "window/qt/WindowIcon.h"
#include "window/qt/WindowIconSvg.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace {

bool writeSvg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray svg = lirabel::window::windowIconSvg();
    return file.write(svg) == svg.size() && file.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png SIDE | %s OUTPUT.svg svg\n", argv[0], argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString kind = QString::fromLocal8Bit(argv[2]);
    bool written = false;
    if (kind == QLatin1String("svg")) {
        written = writeSvg(path);
    } else {
        bool isNumber = false;
        const int side = kind.toInt(&isNumber);
        if (!isNumber || side < 16 || side > 1024) {
            std::fprintf(stderr, "%s: the side must be a number of pixels from 16 to 1024\n", argv[0]);
            return 2;
        }
        written = lirabel::window::drawWindowIcon(side).save(path, "PNG");
    }
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
