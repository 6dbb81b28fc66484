// SPDX-License-Identifier: GPL-3.0-or-later
// One text field of the main window as the window draws it, for the end-to-end tests to set
// beside the real window's pixels:
//   fieldrender NAME TEXT FILE   draw the control NAME ("Label3(0)") showing TEXT into FILE, a
//                                binary PPM of the control's own size at device pixel ratio 1
// It runs on the tests' own display, with the program's fonts, style and palette, and builds the
// window's controls as the window does, but no window: nothing is shown.
#include "window/qt/Form1Controls.h"
#include "window/qt/WindowFonts.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fieldrender NAME TEXT FILE\n");
        return 2;
    }
    QApplication app(argc, argv);
    lirabel::window::installWindowFonts();
    QWidget window;
    window.setBackgroundRole(QPalette::Button);
    lirabel::window::buildForm1Controls(window);
    auto* field = window.findChild<QLabel*>(QString::fromUtf8(argv[1]));
    if (!field) {
        std::fprintf(stderr, "no control %s\n", argv[1]);
        return 1;
    }
    field->setText(QString::fromUtf8(argv[2]));
    const QImage image = field->grab().toImage().convertToFormat(QImage::Format_RGB888);
    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f) return 1;
    std::fprintf(f, "P6\n%d %d\n255\n", image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::fwrite(image.constScanLine(y), 1, static_cast<std::size_t>(image.width()) * 3, f);
    return std::fclose(f) == 0 ? 0 : 1;
}
