// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Form.h"
#include "window/qt/ChoiceAccessible.h"
#include "window/qt/Form1Controls.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace lirabel::window {

// The window as a screen reader meets it over the desktop's accessibility bus: the label buttons
// as buttons with a press action, greyed while unavailable; the staff and the clef as graphics
// described by what they show; the lamps as indicators with their state; the counters and the
// progress named with what they count. The caption and hint labels of the buttons, the syllable
// and fingering slots (told in the staff's description) and the drawn line are left out of the
// tree. The check boxes and option buttons are toggled through the model, as a click on them is.
// Nothing here draws: with no screen reader the window looks and acts exactly as before.
class Form1Accessibility {
public:
    // What the check boxes and the option buttons read and do, each as its click on the window.
    struct Choices {
        std::array<ChoiceAccessible::Model, 5> option1;
        std::array<ChoiceAccessible::Model, 4> option2;
        std::array<ChoiceAccessible::Model, 6> check; // [1]..[5]
    };

    // `press` runs a label button's command as a left-button press on it does. The played-note
    // mark is left out: the red lamp and the staff tell the answer.
    Form1Accessibility(QWidget& window, const Form1Controls& controls, QWidget& listeningMark,
                       QWidget& heardNoteMark, std::function<void(LabelButton)> press, Choices choices);

    // Gives the controls their names and descriptions for the model as it is now; only what
    // changed is set again (each change is announced to the screen reader).
    void sync(const Form& form);
    // The language changed: every text is worded again.
    void retranslate(const Form& form);

private:
    struct Text {
        QWidget* widget;
        QString name, description;
    };
    void set(QWidget* widget, const QString& name, const QString& description);

    // Everything the texts are worded from; the sync does nothing while it stays the same.
    struct Inputs {
        std::array<int, 10> pictures{};
        std::array<bool, 2> lamps{};
        std::string progress, correct, wrong;
        std::array<QString, labelButtonCount> captions;
        std::array<bool, labelButtonCount> available{};
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputsOf(const Form& form) const;

    const Form1Controls& c_;
    std::optional<Inputs> worded_;
    QWidget& listeningMark_;
    std::vector<Text> shown_;
    std::array<int, labelButtonCount> available_{-1, -1, -1, -1, -1, -1}; // -1: not yet told
};

} // namespace lirabel::window
