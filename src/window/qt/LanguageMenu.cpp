// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/LanguageMenu.h"

#include "core/Languages.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <utility>

namespace lirabel::window {
namespace {

// Fills a menu with one checkable item per window language, converting the table's UTF-8 names and
// codes to Qt strings, and ties each item to the caller's callback.
QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void addLanguageItems(QMenu& menu, const std::string& shown, bool enabled,
                      std::function<void(std::string_view code)> chosen) {
    // Groups are exclusive by default, so ticking one item clears the others; the menu owns the
    // group.
    auto* group = new QActionGroup(&menu);
    for (const WindowLanguage& language : windowLanguages) {
        // Never translated: a reader finds their own language by the name they know it by.
        QAction* action = menu.addAction(qtText(language.ownName));
        action->setObjectName(QStringLiteral("language_") + qtText(language.code));
        action->setCheckable(true);
        // If `shown` matches no code, no item is ticked.
        action->setChecked(language.code == shown);
        action->setEnabled(enabled);
        action->setActionGroup(group);
        // Each connection keeps its own copy of `chosen`, because the parameter is gone by the
        // time an item is picked.
        QObject::connect(action, &QAction::triggered, &menu,
                         [chosen, code = language.code] { chosen(code); });
    }
}

} // namespace lirabel::window
