// SPDX-License-Identifier: GPL-3.0-or-later
// The counters and the progress as drawn: a short count exactly as a plain label draws it, a long
// one narrowed so that every digit shows inside the label, and the whole number told to a screen
// reader in both languages.
#include "WindowTestSupport.h"

#include "window/qt/FittedTextLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

#include <optional>
#include <stdexcept>
#include <string>

namespace lirabel::test {
namespace {

// The label as the window drew it before long counts were narrowed: a plain QLabel with the
// control's font, palette, roles, alignment and size.
QImage asPlainLabel(const QLabel& control, const QString& text) {
    QLabel plain;
    plain.setFont(control.font());
    plain.setPalette(control.palette());
    plain.setBackgroundRole(control.backgroundRole());
    plain.setForegroundRole(control.foregroundRole());
    plain.setAutoFillBackground(control.autoFillBackground());
    plain.setTextFormat(Qt::PlainText);
    plain.setAlignment(control.alignment());
    plain.resize(control.size());
    plain.setText(text);
    return plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Columns and rows of the pixels darker than the background by a clear step; none: no ink.
std::optional<QRect> inkBox(const QImage& image, const QColor& background) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < background.lightness() - 48) box |= QRect(x, y, 1, 1);
    if (box.isNull()) return std::nullopt;
    return box;
}

// `text` drawn in `font` and the label's colours with room all round, cut to its ink: what the
// label must show, none of it cut.
QImage freeInk(const QFont& font, const QString& text, const QLabel& label) {
    const QColor face = label.palette().color(label.backgroundRole());
    QImage canvas(200, 60, QImage::Format_RGB32);
    canvas.fill(face);
    QPainter p(&canvas);
    p.setFont(font);
    p.setPen(label.palette().color(label.foregroundRole()));
    p.drawText(QPointF(50, 40), text);
    p.end();
    return canvas.copy(*inkBox(canvas, face));
}

struct Counter {
    const char* name;
    QRect place;
    int widestAsToday; // digits that a plain label still draws whole
};

constexpr Counter counters[] = {
    {"Label3(0)", {112, 320, 25, 17}, 3},
    // Three digits are 22.6 px wide at 9 points, one more than this label's 21: a plain label cut
    // the right stroke off the last digit of every three-digit wrong count.
    {"Label3(1)", {224, 320, 21, 17}, 2},
};

TEST(Form1Counters, EveryCountIsDrawnWholeInsideItsLabelAndShortOnesAsBefore) {
    WindowRun run(true);
    ASSERT_DOUBLE_EQ(run.w().devicePixelRatioF(), 1.0);
    const QImage zero = run.w().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto outsideCounters = [](const QImage& shot) {
        QImage masked = shot;
        QPainter p(&masked);
        for (const Counter& c : counters) p.fillRect(c.place, Qt::magenta);
        return masked;
    };
    std::optional<int> baseline; // the bottom row of the digits' ink, which all stand on
    for (const char* count : {"9", "99", "999", "1000", "3600", "12345", "99999"}) {
        SCOPED_TRACE(count);
        const QString text = QString::fromLatin1(count);
        const int digits = static_cast<int>(text.size());
        run.form().label3[0].text = count;
        run.form().label3[1].text = count;
        run.w().syncFromModel();
        const QImage shot = run.w().grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(outsideCounters(shot), outsideCounters(zero)) << "a counter drew outside its label";

        for (const Counter& c : counters) {
            SCOPED_TRACE(c.name);
            auto& label = run.child<QLabel>(c.name);
            ASSERT_EQ(label.geometry(), c.place);
            ASSERT_EQ(label.text(), text);
            const QImage drawn = shot.copy(c.place);
            const QImage plain = asPlainLabel(label, text);
            const QColor face = label.palette().color(label.backgroundRole());
            if (digits <= c.widestAsToday) {
                EXPECT_EQ(drawn, plain) << "drawn otherwise than a plain label draws it";
                continue;
            }
            // Every column of the digits' ink is there: as wide as the text drawn with room to
            // spare in the font the label chose, where the plain label lost a column or more at
            // its edge.
            const QFont chosen = window::fittedFont(label.font(), text, c.place.width());
            const std::optional<QRect> got = inkBox(drawn, face);
            ASSERT_TRUE(got);
            EXPECT_EQ(drawn.copy(*got), freeInk(chosen, text, label))
                << "ink " << got->width() << " px wide, the whole text "
                << freeInk(chosen, text, label).width();
            EXPECT_NE(plain.copy(*inkBox(plain, face)), freeInk(label.font(), text, label))
                << "the fixture no longer shows the plain label cutting the count";
            // Narrowed, not shrunk: the same face and size, the same height of ink.
            EXPECT_EQ(QFontInfo(chosen).family(), QFontInfo(label.font()).family());
            EXPECT_EQ(QFontInfo(chosen).pixelSize(), QFontInfo(label.font()).pixelSize());
            EXPECT_LT(chosen.stretch(), QFont::Unstretched);
            EXPECT_EQ(got->height(), freeInk(label.font(), text, label).height());
            if (!baseline) baseline = inkBox(asPlainLabel(label, QStringLiteral("0")), face)->bottom();
            EXPECT_EQ(got->bottom(), *baseline) << "off the short counts' baseline";
            EXPECT_GE(got->width(), c.place.width() - 4) << "narrower than it needs to be";
        }
    }
    // Back to a short count, the label draws as a plain one again.
    run.form().label3[0].text = "7";
    run.w().syncFromModel();
    auto& correct = run.child<QLabel>("Label3(0)");
    EXPECT_EQ(run.w().grab().toImage().convertToFormat(QImage::Format_RGB32).copy(correct.geometry()),
              asPlainLabel(correct, QStringLiteral("7")));
}

TEST(Form1Counters, TheProgressOfTheLongestSetIsDrawnAsBefore) {
    WindowRun run(true);
    auto& progress = run.child<QLabel>("Label2");
    for (const char* shown : {"0/17", "9/39", "39/39"}) {
        SCOPED_TRACE(shown);
        run.form().label2.text = shown;
        run.w().syncFromModel();
        EXPECT_EQ(progress.grab().toImage().convertToFormat(QImage::Format_RGB32),
                  asPlainLabel(progress, QString::fromLatin1(shown)));
    }
}

TEST(FittedFont, TheFontIsKeptWhileTheTextFitsAndNarrowedNoMoreThanNeeded) {
    const QFont font = QApplication::font(); // the window's 9-point Gothic
    const int pixels = QFontInfo(font).pixelSize();
    const auto advance = [](const QFont& f, const QString& text) {
        return QFontMetricsF(f).horizontalAdvance(text);
    };
    struct Case {
        const char* text;
        int width;
        enum { kept, condensed, smaller } want;
    };
    const Case cases[] = {
        {"999", 25, Case::kept},       {"999", 23, Case::kept},        {"999", 22, Case::condensed},
        {"1000", 25, Case::condensed}, {"99999", 21, Case::condensed}, {"99999", 12, Case::smaller},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        const QString text = QString::fromLatin1(c.text);
        const QFont fitted = window::fittedFont(font, text, c.width);
        EXPECT_LE(advance(fitted, text), c.width);
        EXPECT_LE(QFontMetricsF(fitted).tightBoundingRect(text).width(), c.width);
        EXPECT_EQ(QFontInfo(fitted).family(), QFontInfo(font).family());
        switch (c.want) {
        case Case::kept: EXPECT_EQ(fitted, font); break;
        case Case::condensed: {
            EXPECT_EQ(QFontInfo(fitted).pixelSize(), pixels);
            ASSERT_LT(fitted.stretch(), QFont::Unstretched);
            // One step wider would not fit: the count keeps as much of its width as the label has.
            QFont wider = fitted;
            wider.setStretch(fitted.stretch() + 1);
            EXPECT_TRUE(advance(wider, text) > c.width ||
                        QFontMetricsF(wider).tightBoundingRect(text).width() > c.width);
            break;
        }
        case Case::smaller:
            EXPECT_LT(QFontInfo(fitted).pixelSize(), pixels);
            EXPECT_EQ(fitted.stretch(), 50) << "condensed as far as it goes before it shrinks";
            break;
        }
    }
}

QAccessibleInterface* accessibleOf(QWidget& w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&w);
    if (!a) throw std::runtime_error("no accessible interface");
    return a;
}

TEST(Form1Counters, AScreenReaderHearsTheWholeCountInEitherLanguage) {
    struct Case {
        const char* language;
        const char* correct;
        const char* wrong;
    };
    for (const Case& c : {Case{"ja", "正解の数 12345", "間違いの数 99999"},
                          Case{"en", "Correct answers: 12345", "Wrong answers: 99999"}}) {
        SCOPED_TRACE(c.language);
        WindowRun run(false);
        run.t.profile.set("Display", "Language", c.language);
        run.t.load();
        run.form().label3[0].text = "12345";
        run.form().label3[1].text = "99999";
        run.w().syncFromModel();
        QCoreApplication::sendPostedEvents();
        QAccessibleInterface* correct = accessibleOf(run.child<QLabel>("Label3(0)"));
        QAccessibleInterface* wrong = accessibleOf(run.child<QLabel>("Label3(1)"));
        EXPECT_EQ(correct->text(QAccessible::Name).toStdString(), c.correct);
        EXPECT_EQ(wrong->text(QAccessible::Name).toStdString(), c.wrong);
        // What a reader that reads the label's own text gets: all five digits, not what fits.
        if (QAccessibleTextInterface* shown = correct->textInterface()) {
            EXPECT_EQ(shown->text(0, shown->characterCount()).toStdString(), "12345");
        }
    }
}

} // namespace
} // namespace lirabel::test
