// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/ChoiceAccessible.h"

#include <QAbstractButton>

#include <utility>

namespace lirabel::window {

ChoiceAccessible::ChoiceAccessible(QAbstractButton* button, QAccessible::Role role, Model model)
    : QAccessibleWidget(button, role), model_(std::move(model)) {}

QAccessible::State ChoiceAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = model_.checked && model_.checked();
    s.disabled = !model_.enabled || !model_.enabled();
    return s;
}

QString ChoiceAccessible::text(QAccessible::Text t) const {
    // Named by its caption unless a longer name was given where the caption is short of room.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        // The caption as it reads: a mnemonic's marker dropped, a doubled one kept once.
        const QString caption = static_cast<const QAbstractButton*>(widget())->text();
        QString read;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
            read += caption[i];
        }
        return read;
    }
    // The whole words of a shortened caption are its name and its tooltip; told once is enough.
    if (t == QAccessible::Description) return widget()->accessibleDescription();
    return QAccessibleWidget::text(t);
}

QStringList ChoiceAccessible::actionNames() const {
    // A greyed control offers nothing, as a greyed widget takes no click.
    if (!model_.enabled || !model_.enabled()) return {};
    return {toggleAction()};
}

void ChoiceAccessible::doAction(const QString& action) {
    if ((action == toggleAction() || action == pressAction()) && !actionNames().isEmpty() && model_.click)
        model_.click();
}

QStringList ChoiceAccessible::keyBindingsForAction(const QString&) const {
    // The choices take no keys: every key belongs to the drill.
    return {};
}

} // namespace lirabel::window
