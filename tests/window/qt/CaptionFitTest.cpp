// SPDX-License-Identifier: GPL-3.0-or-later
// Captions drawn at a smaller size only where the face in use would take them out of their room.
#include "window/qt/WindowFonts.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lirabel::test {
namespace {

// The box around the pixels that differ from the control's background (its top-left corner), from
// column `from` on (past a box's or button's indicator).
QRect inkBox(QWidget& control, int from = 0) {
    const QImage shot = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor ground = shot.pixelColor(0, 0);
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = from; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) >
                90)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

struct Control {
    const char* kind;
    int textFrom; // the first column past the indicator
    std::function<QWidget*(QWidget&, const QString&)> make;
};

const Control controls[] = {
    {"label", 0, [](QWidget& parent, const QString& text) { return new QLabel(text, &parent); }},
    {"check box", 18, [](QWidget& parent, const QString& text) { return new QCheckBox(text, &parent); }},
    {"option button", 18,
     [](QWidget& parent, const QString& text) { return new QRadioButton(text, &parent); }},
};

TEST(CaptionFit, ACaptionThatFitsIsDrawnAsBeforeAndALongOneShrinksInsideItsControl) {
    QWidget window;
    window.resize(300, 100);
    constexpr int width = 90;
    for (const Control& c : controls) {
        for (const char* text : {"フルート", "ピアノ・ト音記号です"}) {
            const QString caption = QString::fromUtf8(text);
            QWidget* plain = c.make(window, caption);
            QWidget* fitted = c.make(window, caption);
            plain->setGeometry(0, 0, width, 17);
            fitted->setGeometry(0, 20, width, 17);
            window::keepCaptionInside(*fitted);
            const QRect plainInk = inkBox(*plain, c.textFrom), fittedInk = inkBox(*fitted, c.textFrom);
            const bool runsOut = plainInk.right() >= width - 2; // cut at the control's end
            EXPECT_EQ(runsOut, caption.size() > 4) << c.kind << ": the fixture no longer shows it";
            if (!runsOut) {
                EXPECT_EQ(plain->grab().toImage(), fitted->grab().toImage()) << c.kind << ": " << text;
            } else {
                EXPECT_LE(fittedInk.right(), width - 1) << c.kind << ": " << text;
                EXPECT_LT(fittedInk.height(), plainInk.height()) << c.kind << ": drawn smaller";
                EXPECT_GT(fittedInk.width(), 50) << c.kind << ": and still drawn";
            }
            delete plain;
            delete fitted;
        }
    }
}

TEST(CaptionFit, ANamedRoomKeepsTheCaptionAboveTheFrameItOverhangs) {
    // A key hint hangs 17 pixels from its top, its button's border 14 pixels down.
    QWidget window;
    window.resize(100, 40);
    QLabel plain(QStringLiteral("(Space)"), &window), fitted(QStringLiteral("(Space)"), &window);
    for (QLabel* label : {&plain, &fitted}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setGeometry(0, 0, 73, 17);
    }
    window::keepCaptionInside(fitted, QRect(1, 0, 71, 11));
    const QRect plainInk = inkBox(plain), fittedInk = inkBox(fitted);
    ASSERT_GE(plainInk.bottom(), 11) << "the fixture's hint no longer reaches the border";
    EXPECT_LE(fittedInk.bottom(), 10);
    EXPECT_GT(fittedInk.width(), 20);
}

} // namespace
} // namespace lirabel::test
