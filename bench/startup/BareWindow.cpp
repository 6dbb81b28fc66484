// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: a plain Qt Widgets window of the same size, nothing in it. With --probe it ends as
// soon as its first frame is on the screen.
#include "FirstFrame.h"

#include <QApplication>
#include <QWidget>

#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(415, 480);
    std::unique_ptr<lirabel::bench::FirstFrame> probe;
    if (argc > 1 && std::strcmp(argv[1], "--probe") == 0)
        probe = std::make_unique<lirabel::bench::FirstFrame>(window);
    window.show();
    return QApplication::exec();
}
