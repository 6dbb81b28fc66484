// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

#include <functional>

class QAbstractButton;

namespace lirabel::window {

// A check box or an option button as a screen reader meets it. Its one action, Toggle, is the
// user's click on the control: it runs `click`, the very call the window makes for a mouse click,
// with the same gates, greying and resets. What it reads (ticked or selected, greyed) is the form
// model's, through `checked` and `enabled`, never the widget's own state: a widget toggled behind
// the model's back would read ticked while the drill knows nothing of it.
class ChoiceAccessible final : public QAccessibleWidget {
public:
    // A model left empty reads cleared and greyed, and does nothing.
    struct Model {
        std::function<bool()> checked;
        std::function<bool()> enabled;
        std::function<void()> click;
    };

    ChoiceAccessible(QAbstractButton* button, QAccessible::Role role, Model model);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

private:
    Model model_;
};

} // namespace lirabel::window
