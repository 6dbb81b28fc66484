// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Form.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace lirabel::window {

class LampWidget;

// The labels of one label button: [0] the frame, [1] the caption, [2] the key hint (none on the
// arrows). All of them let mouse presses through to the window, which hit-tests the button: that
// way a greyed caption still counts as a press on its button.
struct LabelButtonWidgets {
    LabelButton button = LabelButton::next;
    std::array<QLabel*, 3> labels{};
    int count = 0;
};

// Every control of the main window, each named after its model field (objectName too).
struct Form1Controls {
    QLabel* image1 = nullptr;
    QLabel* image2 = nullptr;
    std::array<QLabel*, 2> image3{};
    QLabel* image4 = nullptr;

    QGroupBox* frame1 = nullptr;
    QWidget* picture2 = nullptr;
    std::array<QRadioButton*, 5> option1{};
    QButtonGroup* option1Group = nullptr;

    QGroupBox* frame2 = nullptr;
    QWidget* picture3 = nullptr;
    std::array<QRadioButton*, 4> option2{};
    QButtonGroup* option2Group = nullptr;

    std::array<QCheckBox*, 6> check{}; // [1]..[5]

    std::array<LabelButtonWidgets, labelButtonCount> buttons{};
    std::array<LampWidget*, 2> shape1{};

    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    std::array<QLabel*, 8> label3{}; // [0] [1] [6] [7]
    QFrame* line1 = nullptr;
};

// Builds every control as a child of `window` at its place and size, with its caption, font,
// alignment, border and colours. Picture2 comes first in the tab order. Texts, pictures, looks
// and states are left to the window's sync from the model.
Form1Controls buildForm1Controls(QWidget& window);

// Sets the captions of the staff and range choices, their frames and the check boxes again, in
// the language now installed.
void retranslateForm1Controls(Form1Controls& controls);

} // namespace lirabel::window
