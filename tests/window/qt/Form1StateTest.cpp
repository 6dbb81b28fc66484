// SPDX-License-Identifier: GPL-3.0-or-later
// The window's controls at creation and after start-up.
#include "WindowTestSupport.h"

#include "names/PictureIds.h"
#include "pictures/Pictures.h"
#include "window/qt/LookColours.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>

namespace lirabel::test {
namespace {

// Looks up the background through the label's own background role, so the answer stays right
// whichever palette role the label paints itself with. It reads the palette and not drawn pixels.
// The tests below compare it with buttonFace and windowBackground to tell which look a label
// button has.
QColor frameColour(WindowRun& run, const char* frame) {
    const QLabel& label = run.child<QLabel>(frame);
    return label.palette().color(label.backgroundRole());
}

// Compares the label's pixmap, pixel for pixel, with the picture rendered afresh at the label's
// own device pixel ratio. Both sides are brought to one format first, because QImage finds images
// of different formats unequal.
bool showsPicture(const QLabel& label, int id) {
    const QImage shown = label.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage wanted =
        pictures::picture(id, label.devicePixelRatioF()).convertToFormat(QImage::Format_ARGB32);
    // Two null images compare equal, so without the null check a label with no pixmap would pass
    // for an id that yields no picture.
    return !wanted.isNull() && shown == wanted;
}

TEST(Form1Creation, WindowIsFixedCaptionedAndUnmaximisable) {
    WindowRun run(false);
    window::Form1& w = run.w();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("リラベル"));
    EXPECT_EQ(w.size(), QSize(415, 480));
    // Equal minimum and maximum sizes are what keep the window from being resized; the size check
    // alone would also pass for a resizable window.
    EXPECT_EQ(w.minimumSize(), QSize(415, 480));
    EXPECT_EQ(w.maximumSize(), QSize(415, 480));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w.windowIcon().isNull());
    // QIcon hands back a smaller pixmap when it has no image as large as the one asked for, so
    // getting the full size shows that the icon does not stop at a smaller one.
    EXPECT_EQ(w.windowIcon().pixmap(48, 48).size(), QSize(48, 48));
    // The background is the button face.
    EXPECT_EQ(w.palette().color(w.backgroundRole()), window::buttonFace(w.palette()));
}

TEST(Form1Creation, ControlsSitAtTheirPlacesWithTheirCaptions) {
    WindowRun run(false);
    // A widget's geometry is relative to its parent, so the parent's name is checked with it: the
    // same rectangle under another parent would be another place in the window. Option1(2) at (0,
    // 48) in Picture2 at (8, 16) in Frame1 at (280, 16) lands at (288, 80) in the window.
    struct Place {
        const char* name;
        QRect geometry;
        const char* parent;
    };
    const Place places[] = {
        {"Frame1", {280, 16, 121, 137}, "Form1"},     {"Picture2", {8, 16, 105, 115}, "Frame1"},
        {"Option1(2)", {0, 48, 105, 17}, "Picture2"}, {"Frame2", {280, 160, 121, 113}, "Form1"},
        {"Option2(3)", {0, 72, 105, 17}, "Picture3"}, {"Check3", {192, 412, 129, 17}, "Form1"},
        {"Check5", {24, 412, 145, 17}, "Form1"},      {"Label5(0)", {237, 152, 33, 49}, "Form1"},
        {"Label5(1)", {242, 168, 25, 17}, "Form1"},   {"Label9(2)", {296, 362, 73, 17}, "Form1"},
        {"Shape1(1)", {200, 317, 17, 17}, "Form1"},   {"Label2", {24, 320, 38, 17}, "Form1"},
        {"Label3(7)", {136, 456, 161, 17}, "Form1"},  {"Label1", {352, 456, 41, 17}, "Form1"},
        {"Image3(0)", {168, 256, 26, 40}, "Form1"},   {"Line1", {8, 440, 401, 1}, "Form1"},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        QWidget& widget = run.child<QWidget>(p.name);
        EXPECT_EQ(widget.geometry(), p.geometry);
        EXPECT_EQ(widget.parentWidget()->objectName(), QString::fromUtf8(p.parent));
    }
    // The bordered pictures take exactly their place: the border lies inside it.
    EXPECT_EQ(run.child<QLabel>("Image1").geometry(), QRect(128, 16, 100, 290));
    EXPECT_EQ(run.child<QLabel>("Image2").geometry(), QRect(16, 16, 60, 290));

    EXPECT_EQ(run.child<QGroupBox>("Frame1").title(), QStringLiteral("譜表"));
    EXPECT_EQ(run.child<QGroupBox>("Frame2").title(), QStringLiteral("範囲"));
    EXPECT_EQ(run.child<QRadioButton>("Option1(2)").text(), QStringLiteral("B♭トランペット"));
    EXPECT_EQ(run.child<QRadioButton>("Option2(3)").text(), QStringLiteral("上5線(フルート)"));
    EXPECT_EQ(run.child<QCheckBox>("Check3").text(), QStringLiteral("Tpの指番号表示固定"));
    // This text holds only until start-up; ShowsTheFirstRunState expects a version number in the
    // same label.
    EXPECT_EQ(run.child<QLabel>("Label1").text(), QStringLiteral("# v0.xx"));
    EXPECT_EQ(run.child<QLabel>("Label2").text(), QStringLiteral("0/17"));
    EXPECT_EQ(run.child<QLabel>("Label3(6)").text(), QStringLiteral("C ～ B : 音階入力"));
    EXPECT_EQ(run.child<QLabel>("Label8(1)").text(), QStringLiteral("階名を表示"));
    EXPECT_EQ(run.child<QLabel>("Label6(2)").text(), QStringLiteral("(Esc)"));
    EXPECT_EQ(run.child<QLabel>("Label4(1)").text(), QStringLiteral("←"));
    // The alignment value also carries vertical flags, so it is masked down to the horizontal part
    // before comparing.
    EXPECT_EQ(run.child<QLabel>("Label2").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(run.child<QLabel>("Label3(1)").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(run.child<QLabel>("Label7(1)").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(Form1Creation, StatesAreThoseOfANewWindow) {
    WindowRun run(false);
    for (int i = 0; i < 5; ++i) {
        // The pointer from constData belongs to a temporary that lives until the end of this
        // expression. The lookup therefore has to happen in the same statement; keeping the
        // pointer in a variable would leave it dangling.
        auto& option = run.child<QRadioButton>(QStringLiteral("Option1(%1)").arg(i).toUtf8().constData());
        EXPECT_TRUE(option.isEnabled());
        // No staff is chosen yet at creation. The choice of Option1(0) appears only after
        // start-up.
        EXPECT_FALSE(option.isChecked());
    }
    for (int n = 1; n <= 5; ++n) {
        auto& box = run.child<QCheckBox>(QStringLiteral("Check%1").arg(n).toUtf8().constData());
        EXPECT_TRUE(box.isEnabled());
        EXPECT_FALSE(box.isChecked());
    }
    // These two hint labels are disabled from creation on, and the start-up test expects them to
    // be disabled still.
    EXPECT_FALSE(run.child<QLabel>("Label3(6)").isEnabled());
    EXPECT_FALSE(run.child<QLabel>("Label3(7)").isEnabled());
    EXPECT_TRUE(run.child<QLabel>("Label6(1)").isEnabled());
    EXPECT_TRUE(run.child<QLabel>("Label9(2)").isEnabled());
    for (const char* image : {"Image1", "Image2", "Image3(0)", "Image3(1)", "Image4"}) {
        SCOPED_TRACE(image);
        EXPECT_TRUE(run.child<QLabel>(image).pixmap().isNull());
        // isHidden looks at the label's own hidden state, so the result does not depend on the
        // window being on the screen. The labels are empty but not hidden here; start-up is what
        // hides both Image3 labels.
        EXPECT_FALSE(run.child<QLabel>(image).isHidden());
    }
    // Back and Reset blend into the window, the other four show the window-background colour.
    const QPalette& palette = run.w().palette();
    EXPECT_EQ(frameColour(run, "Label4(0)"), window::buttonFace(palette));
    EXPECT_EQ(frameColour(run, "Label6(0)"), window::buttonFace(palette));
    for (const char* frame : {"Label5(0)", "Label7(0)", "Label8(0)", "Label9(0)"})
        EXPECT_EQ(frameColour(run, frame), window::windowBackground(palette)) << frame;
}

TEST(Form1Creation, Picture2LeadsTheTabOrderAndHoldsTheFocus) {
    WindowRun run(false);
    QWidget& picture2 = run.child<QWidget>("Picture2");
    // For a window, focusWidget names the child that has or will get the focus, so this holds even
    // while the window is not the active one.
    EXPECT_EQ(run.w().focusWidget(), &picture2);
    // The focus chain is a ring that also contains widgets the Tab key skips. The walk passes over
    // those without TabFocus and ends on coming back to the window, in which case the comparison
    // below fails instead of the loop running for ever.
    QWidget* first = run.w().nextInFocusChain();
    while (first != &run.w() && !(first->focusPolicy() & Qt::TabFocus)) first = first->nextInFocusChain();
    EXPECT_EQ(first, &picture2);
}

TEST(Form1Creation, NoControlTakesInputMethodText) {
    WindowRun run(false);
    // findChildren goes through the descendants at every depth but leaves out the window itself,
    // which is why it is appended.
    QList<QWidget*> all = run.w().findChildren<QWidget*>();
    all.append(&run.w());
    for (const QWidget* widget : all)
        EXPECT_FALSE(widget->testAttribute(Qt::WA_InputMethodEnabled)) << widget->objectName().toStdString();
}

// The first face of each list that the font database has.
QString firstInstalled(const QStringList& families) {
    // The order of the list is the order of preference, so the expected family depends on the
    // machine: with IPAPGothic absent and Noto Sans CJK JP present, the latter is expected.
    for (const QString& family : families)
        if (QFontDatabase::hasFamily(family)) return family;
    return {};
}

TEST(Form1Creation, JapaneseFacesResolveToInstalledFonts) {
    WindowRun run(false);
    const QString proportional =
        firstInstalled({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    const QString fixed =
        firstInstalled({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
    // firstInstalled returns an empty string when none of the listed families is there. Stopping
    // here reports the lacking font itself instead of a row of failed family comparisons.
    ASSERT_FALSE(proportional.isEmpty());
    ASSERT_FALSE(fixed.isEmpty());

    // The default font of every other control.
    EXPECT_EQ(QFontInfo(run.child<QCheckBox>("Check1").font()).family(), proportional);
    // QFontInfo gives the family actually used for drawing, whereas QFont::family gives only the
    // one asked for. The checks below use both, so a silent fallback to another face is noticed.
    EXPECT_EQ(QFontInfo(run.child<QLabel>("Label7(1)").font()).family(), proportional);
    EXPECT_EQ(run.child<QCheckBox>("Check1").font().pointSize(), 9);

    const QFont progress = run.child<QLabel>("Label2").font();
    // Asked for by the installed face the layout's name stands for, not by that name.
    EXPECT_EQ(progress.family(), fixed);
    // Case is ignored because the substitution list need not spell the family in the same case as
    // the font does.
    EXPECT_TRUE(
        QFont::substitutes(QStringLiteral("ＭＳ ゴシック")).contains(progress.family(), Qt::CaseInsensitive));
    EXPECT_EQ(progress.pointSize(), 9);
    EXPECT_EQ(QFontInfo(progress).family(), fixed);

    for (const char* arrow : {"Label4(1)", "Label5(1)"}) {
        SCOPED_TRACE(arrow);
        const QFont font = run.child<QLabel>(arrow).font();
        EXPECT_EQ(font.family(), proportional);
        EXPECT_TRUE(QFont::substitutes(QStringLiteral("ＭＳ Ｐゴシック"))
                        .contains(font.family(), Qt::CaseInsensitive));
        EXPECT_EQ(font.pointSize(), 12);
        EXPECT_EQ(QFontInfo(font).family(), proportional);
    }
}

// Whether a text's glyphs, placed by the alignment in a box that starts `left` pixels into a
// control of the given width, stay inside the control. The bounding box is rounded outwards, so
// the faint anti-aliased pixel at either end may lie on the edge.
bool inkFits(const QFontMetrics& metrics, const QString& text, int left, int width, Qt::Alignment align) {
    constexpr int edge = 1;
    // The rectangle is relative to the point where the text starts, so its left side can be
    // negative or positive. It differs from the advance width, which is what alignment goes by.
    const QRect ink = metrics.tightBoundingRect(text);
    int origin = left;
    // Right and centred text is placed from the full width and ignores `left`. With a width of 105
    // and an advance of 101, centred text starts at 2.
    if (align & Qt::AlignRight) origin = width - metrics.horizontalAdvance(text);
    if (align & Qt::AlignHCenter) origin = (width - metrics.horizontalAdvance(text)) / 2;
    // QRect::right is the last column inside the rectangle, not the one after it. For a width of
    // 73, ink from column -1 to column 73 passes and column 74 fails.
    return origin + ink.left() >= -edge && origin + ink.right() < width + edge;
}

TEST(Form1Creation, EveryCaptionFitsItsControl) {
    WindowRun run(true);
    const QStyle& style = *run.w().style();
    for (QRadioButton* button : run.w().findChildren<QRadioButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The text of a button starts after its indicator and the spacing, both of which come from
        // the style, so a change of style can make a caption stop fitting.
        const int textLeft = style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                             style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
        EXPECT_TRUE(inkFits(button->fontMetrics(), button->text(), textLeft, button->width(), Qt::AlignLeft));
    }
    for (QCheckBox* box : run.w().findChildren<QCheckBox*>()) {
        SCOPED_TRACE(box->objectName().toStdString());
        const int textLeft = style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                             style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
        EXPECT_TRUE(inkFits(box->fontMetrics(), box->text(), textLeft, box->width(), Qt::AlignLeft));
    }
    // The show-syllable caption takes three texts over a run; each must fit.
    const QStringList syllableCaptions{QStringLiteral("階名を表示"), QStringLiteral("Tp指番号"),
                                       QStringLiteral("階名＆Tp指")};
    for (QLabel* label : run.w().findChildren<QLabel*>()) {
        // Labels without text, such as those that show pictures, have no caption to measure.
        if (label->text().isEmpty()) continue;
        SCOPED_TRACE(label->objectName().toStdString());
        const QStringList texts = label->objectName() == QStringLiteral("Label8(1)")
                                      ? syllableCaptions
                                      : QStringList{label->text()};
        // The alternatives are measured with the label's font and alignment without being set on
        // it, so the window need not be brought into each state.
        for (const QString& text : texts) {
            const QFontMetrics metrics = label->fontMetrics();
            // contentsRect leaves out any frame around the label, so the caption has to fit inside
            // the border.
            EXPECT_TRUE(inkFits(metrics, text, 0, label->contentsRect().width(), label->alignment()))
                << text.toStdString();
            EXPECT_LE(metrics.tightBoundingRect(text).height(), label->contentsRect().height())
                << text.toStdString();
        }
    }
}

TEST(Form1StartUp, ShowsTheFirstRunState) {
    WindowRun run(true);
    const QPalette& palette = run.w().palette();
    // Of the four label buttons that had the window-background colour at creation, only this one
    // keeps it after start-up; the others change to the button face.
    EXPECT_EQ(frameColour(run, "Label5(0)"), window::windowBackground(palette));
    for (const char* frame : {"Label4(0)", "Label6(0)", "Label7(0)", "Label8(0)", "Label9(0)"})
        EXPECT_EQ(frameColour(run, frame), window::buttonFace(palette)) << frame;
    EXPECT_TRUE(run.child<QLabel>("Label5(1)").isEnabled());
    for (const char* caption : {"Label4(1)", "Label6(1)", "Label6(2)", "Label7(1)", "Label9(2)"})
        EXPECT_FALSE(run.child<QLabel>(caption).isEnabled()) << caption;
    EXPECT_FALSE(run.child<QLabel>("Label3(6)").isEnabled());
    EXPECT_FALSE(run.child<QLabel>("Label3(7)").isEnabled());

    EXPECT_TRUE(run.child<QLabel>("Image3(0)").isHidden());
    EXPECT_TRUE(run.child<QLabel>("Image3(1)").isHidden());
    EXPECT_TRUE(showsPicture(run.child<QLabel>("Image1"), picture::staff));
    EXPECT_TRUE(showsPicture(run.child<QLabel>("Image4"), picture::blankFingering));
    // The expected picture is taken from the form's state, not from a fixed id. This checks that
    // window and model agree, as does the Label2 text below.
    EXPECT_TRUE(showsPicture(run.child<QLabel>("Image2"), run.form().image2.picture));
    EXPECT_EQ(run.child<QLabel>("Label1").text(), QStringLiteral("# v0.60"));
    EXPECT_EQ(run.child<QLabel>("Label2").text(), QString::fromStdString(run.form().label2.text));

    // The first run's choices: treble staff, two ledger lines, note and sound fixed, shuffle on.
    EXPECT_TRUE(run.child<QRadioButton>("Option1(0)").isChecked());
    EXPECT_TRUE(run.child<QRadioButton>("Option2(1)").isChecked());
    // The condition spells out the ticked boxes: 1, 4 and 5 are on, 2 and 3 are off. The number is
    // streamed so that a failure tells which box it was.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(run.child<QCheckBox>(QStringLiteral("Check%1").arg(n).toUtf8().constData()).isChecked(),
                  n == 1 || n == 4 || n == 5)
            << n;
    // The box was enabled at creation, so it is start-up that disables it.
    EXPECT_FALSE(run.child<QCheckBox>("Check3").isEnabled());
    EXPECT_EQ(run.w().focusWidget(), &run.child<QWidget>("Picture2"));
}

TEST(Form1StartUp, NoMidiOutputLeavesSoundBoxTickedButDisabled) {
    WindowRun run(true, 0);
    auto& check4 = run.child<QCheckBox>("Check4");
    // The tick and the enabled state are checked apart: the tick is the same as in the ordinary
    // first run, and only the ability to change it is lost.
    EXPECT_TRUE(check4.isChecked());
    EXPECT_FALSE(check4.isEnabled());
}

} // namespace
} // namespace lirabel::test
