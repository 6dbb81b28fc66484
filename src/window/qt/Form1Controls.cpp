// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/Form1Controls.h"

#include "window/qt/BorderedImage.h"
#include "window/qt/FittedTextLabel.h"
#include "window/qt/FrameBox.h"
#include "window/qt/LampWidget.h"
#include "window/qt/WholeWords.h"
#include "window/qt/WindowFonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <iterator>

namespace lirabel::window {
namespace {

QString indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QLabel* textLabel(QWidget& parent, const QString& name, QRect place, Qt::Alignment align,
                  QLabel* label = nullptr) {
    if (!label) label = new QLabel(&parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setTextFormat(Qt::PlainText);
    // Text hangs from the top of its label, as the layout's heights assume: a caption and its key
    // hint then both sit inside their button's frame.
    label->setAlignment(align | Qt::AlignTop);
    keepCaptionInside(*label);
    return label;
}

// The counters, the progress and the hints: opaque labels in the button-face colour with the
// button-text colour, greyed when disabled. The counters and the progress grow with the drill and
// are narrowed to fit where their text would run past the label's edge.
enum class Overflow { cut, fit };
QLabel* fieldLabel(QWidget& parent, const QString& name, QRect place, Qt::Alignment align,
                   Overflow overflow = Overflow::cut) {
    QLabel* label = textLabel(parent, name, place, align,
                              overflow == Overflow::fit ? new FittedTextLabel(&parent) : nullptr);
    label->setBackgroundRole(QPalette::Button);
    label->setForegroundRole(QPalette::ButtonText);
    label->setAutoFillBackground(true);
    return label;
}

QLabel* imageLabel(QWidget& parent, const QString& name, QRect place, bool bordered) {
    QLabel* label = bordered ? new BorderedImage(&parent) : new QLabel(&parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

struct ButtonPlaces {
    LabelButton button;
    const char* name;
    QRect frame;
    QRect caption;
    QRect hint; // empty: no hint label
};

constexpr ButtonPlaces buttonPlaces[labelButtonCount] = {
    {LabelButton::back, "Label4", {88, 152, 33, 49}, {89, 168, 33, 17}, {}},
    {LabelButton::next, "Label5", {237, 152, 33, 49}, {242, 168, 25, 17}, {}},
    {LabelButton::reset, "Label6", {16, 344, 65, 33}, {16, 347, 65, 17}, {16, 362, 65, 17}},
    {LabelButton::showNote, "Label7", {104, 344, 73, 33}, {104, 347, 73, 17}, {104, 362, 73, 17}},
    {LabelButton::showSyllable, "Label8", {200, 344, 73, 33}, {200, 347, 73, 17}, {200, 362, 73, 17}},
    {LabelButton::playSound, "Label9", {296, 344, 73, 33}, {296, 347, 73, 17}, {296, 362, 73, 17}},
};

LabelButtonWidgets labelButton(QWidget& parent, const ButtonPlaces& places) {
    LabelButtonWidgets b;
    b.button = places.button;
    // Created frame first, so the caption and hint lie above it.
    QLabel* frame = textLabel(parent, indexed(places.name, 0), places.frame, Qt::AlignHCenter);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    // Its own role: children otherwise take the window's button-face role.
    frame->setBackgroundRole(QPalette::Window);
    frame->setAutoFillBackground(true);
    b.labels[0] = frame;
    b.labels[1] = textLabel(parent, indexed(places.name, 1), places.caption, Qt::AlignHCenter);
    b.count = 2;
    if (!places.hint.isEmpty())
        b.labels[b.count++] = textLabel(parent, indexed(places.name, 2), places.hint, Qt::AlignHCenter);
    if (places.button == LabelButton::back || places.button == LabelButton::next)
        b.labels[1]->setFont(arrowFont());
    // The caption and the hint overhang the frame and each other: each one's text stays inside the
    // frame's border, and the caption's above the hint.
    QRect inside = places.frame.adjusted(1, 1, -1, -1);
    if (!places.hint.isEmpty()) inside.setBottom(places.hint.top() - 1);
    keepCaptionInside(*b.labels[1], (inside & places.caption).translated(-places.caption.topLeft()));
    if (!places.hint.isEmpty()) {
        inside = places.frame.adjusted(1, 1, -1, -1);
        keepCaptionInside(*b.labels[2], (inside & places.hint).translated(-places.hint.topLeft()));
    }
    for (int i = 0; i < b.count; ++i) b.labels[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    return b;
}

struct Choice {
    const char* caption;
    QRect place;
};

template <std::size_t N>
QButtonGroup* optionGroup(QWidget& box, const char* name, const Choice (&choices)[N],
                          std::array<QRadioButton*, N>& buttons) {
    // One group per box: exactly one selection, and the buttons' ids are their indices.
    auto* group = new QButtonGroup(&box);
    for (std::size_t i = 0; i < N; ++i) {
        auto* button = new QRadioButton(&box);
        button->setObjectName(indexed(name, static_cast<int>(i)));
        button->setGeometry(choices[i].place);
        group->addButton(button, static_cast<int>(i));
        keepCaptionInside(*button);
        buttons[i] = button;
    }
    return group;
}

QGroupBox* choiceFrame(QWidget& window, const char* name, QRect place) {
    auto* frame = new FrameBox(QString(), &window);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(place);
    return frame;
}

// The borderless box that holds a group's buttons. It takes the focus but does nothing with any
// key: a plain QWidget ignores them all, so they only act through the window's key preview.
QWidget* choiceBox(QGroupBox& frame, const char* name, QRect place, Qt::FocusPolicy focus) {
    auto* box = new QWidget(&frame);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    box->setFocusPolicy(focus);
    return box;
}

constexpr Choice staffChoices[] = {
    {QT_TRANSLATE_NOOP("Form1", "ピアノ・ト音記号"), {0, 0, 105, 17}},
    {QT_TRANSLATE_NOOP("Form1", "ピアノ・ヘ音記号"), {0, 24, 105, 17}},
    {QT_TRANSLATE_NOOP("Form1", "B♭トランペット"), {0, 48, 105, 17}},
    {QT_TRANSLATE_NOOP("Form1", "二巻信号ラッパ"), {0, 72, 105, 17}},
    {QT_TRANSLATE_NOOP("Form1", "フルート"), {0, 96, 105, 17}},
};

constexpr Choice rangeChoices[] = {
    {QT_TRANSLATE_NOOP("Form1", "加線ひとつ"), {0, 0, 89, 17}},
    {QT_TRANSLATE_NOOP("Form1", "加線ふたつ"), {0, 24, 89, 17}},
    {QT_TRANSLATE_NOOP("Form1", "加線みっつ"), {0, 48, 89, 17}},
    {QT_TRANSLATE_NOOP("Form1", "上5線(フルート)"), {0, 72, 105, 17}},
};

// Check1..Check5 by number, in the order they take the focus.
struct CheckPlace {
    int number;
    const char* caption;
    QRect place;
};
constexpr CheckPlace checkPlaces[] = {
    {1, QT_TRANSLATE_NOOP("Form1", "音符表示固定"), {88, 388, 97, 17}},
    {2, QT_TRANSLATE_NOOP("Form1", "階名表示固定"), {192, 388, 105, 17}},
    {4, QT_TRANSLATE_NOOP("Form1", "音を鳴らす固定"), {296, 388, 105, 17}},
    {5, QT_TRANSLATE_NOOP("Form1", "シャッフルする"), {24, 412, 145, 17}},
    {3, QT_TRANSLATE_NOOP("Form1", "Tpの指番号表示固定"), {192, 412, 129, 17}},
};

// Where the caption had to be cut short for its place, its whole words are what a screen reader
// names and what the tooltip shows; elsewhere both are left empty, so the caption is the name.
void giveWholeWords(QAbstractButton& control, const char* source) {
    const QString whole = wholeWords(QString::fromUtf8(source));
    if (control.toolTip() != whole) control.setToolTip(whole);
    if (control.accessibleName() != whole) control.setAccessibleName(whole);
}

} // namespace

Form1Controls buildForm1Controls(QWidget& window) {
    Form1Controls c;

    // Focusable controls first, in tab order: Picture2 leads and holds the focus at start.
    c.frame1 = choiceFrame(window, "Frame1", {280, 16, 121, 137});
    c.picture2 = choiceBox(*c.frame1, "Picture2", {8, 16, 105, 115}, Qt::StrongFocus);
    c.option1Group = optionGroup(*c.picture2, "Option1", staffChoices, c.option1);
    c.frame2 = choiceFrame(window, "Frame2", {280, 160, 121, 113});
    c.picture3 = choiceBox(*c.frame2, "Picture3", {8, 16, 105, 89}, Qt::NoFocus);
    c.option2Group = optionGroup(*c.picture3, "Option2", rangeChoices, c.option2);
    for (const CheckPlace& p : checkPlaces) {
        auto* box = new QCheckBox(&window);
        box->setObjectName(QStringLiteral("Check%1").arg(p.number));
        box->setGeometry(p.place);
        keepCaptionInside(*box);
        c.check[static_cast<std::size_t>(p.number)] = box;
    }

    // Pictures: the staff first, so the syllable slots and the fingering lie above it.
    c.image2 = imageLabel(window, QStringLiteral("Image2"), {16, 16, 60, 290}, true);
    c.image1 = imageLabel(window, QStringLiteral("Image1"), {128, 16, 100, 290}, true);
    c.image3[1] = imageLabel(window, QStringLiteral("Image3(1)"), {168, 64, 26, 40}, false);
    c.image3[0] = imageLabel(window, QStringLiteral("Image3(0)"), {168, 256, 26, 40}, false);
    c.image4 = imageLabel(window, QStringLiteral("Image4"), {208, 248, 14, 53}, false);

    for (std::size_t i = 0; i < std::size(buttonPlaces); ++i)
        c.buttons[i] = labelButton(window, buttonPlaces[i]);

    for (int i = 0; i < 2; ++i) {
        const auto lamp = static_cast<Lamp>(i);
        auto* shape = new LampWidget(lampColours(lamp), &window);
        shape->setObjectName(indexed("Shape1", i));
        shape->setGeometry(i == 0 ? 144 : 200, 317, 17, 17);
        c.shape1[static_cast<std::size_t>(i)] = shape;
    }

    c.label2 = fieldLabel(window, QStringLiteral("Label2"), {24, 320, 38, 17}, Qt::AlignRight, Overflow::fit);
    c.label2->setFont(progressFont());
    c.label3[0] = fieldLabel(window, indexed("Label3", 0), {112, 320, 25, 17}, Qt::AlignRight, Overflow::fit);
    c.label3[1] = fieldLabel(window, indexed("Label3", 1), {224, 320, 21, 17}, Qt::AlignLeft, Overflow::fit);
    c.label3[6] = fieldLabel(window, indexed("Label3", 6), {16, 456, 105, 17}, Qt::AlignLeft);
    c.label3[7] = fieldLabel(window, indexed("Label3", 7), {136, 456, 161, 17}, Qt::AlignLeft);
    c.label1 = fieldLabel(window, QStringLiteral("Label1"), {352, 456, 41, 17}, Qt::AlignRight);

    // A drawn line, like the lamps, lets clicks through to the window.
    c.line1 = new QFrame(&window);
    c.line1->setObjectName(QStringLiteral("Line1"));
    c.line1->setFrameStyle(QFrame::HLine | QFrame::Plain);
    c.line1->setLineWidth(1);
    c.line1->setGeometry(8, 440, 401, 1);
    c.line1->setAttribute(Qt::WA_TransparentForMouseEvents);
    retranslateForm1Controls(c);
    return c;
}

void retranslateForm1Controls(Form1Controls& c) {
    const auto text = [](const char* source) { return QCoreApplication::translate("Form1", source); };
    c.frame1->setTitle(text(QT_TRANSLATE_NOOP("Form1", "譜表")));
    c.frame2->setTitle(text(QT_TRANSLATE_NOOP("Form1", "範囲")));
    for (std::size_t i = 0; i < std::size(staffChoices); ++i) {
        c.option1[i]->setText(text(staffChoices[i].caption));
        giveWholeWords(*c.option1[i], staffChoices[i].caption);
        // The style draws a caption without the sign as any other, so a language whose caption
        // has no ♭ loses nothing.
        if (c.option1[i]->text().contains(QChar(0x266D))) keepFlatSignsNarrow(*c.option1[i]);
    }
    for (std::size_t i = 0; i < std::size(rangeChoices); ++i) {
        c.option2[i]->setText(text(rangeChoices[i].caption));
        giveWholeWords(*c.option2[i], rangeChoices[i].caption);
    }
    for (const CheckPlace& p : checkPlaces) {
        QCheckBox& box = *c.check[static_cast<std::size_t>(p.number)];
        box.setText(text(p.caption));
        giveWholeWords(box, p.caption);
    }
}

} // namespace lirabel::window
