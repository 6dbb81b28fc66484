// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/WindowTranslation.h"

#include "core/Languages.h"

#include <QCoreApplication>
#include <QString>

namespace lirabel::window {

void WindowTranslation::show(const std::string& code) {
    if (code == asked_) return;
    asked_ = code;
    std::unique_ptr<QTranslator> next;
    if (code != sourceLanguage) {
        // Built into the program as a resource by the translations' build step.
        next = std::make_unique<QTranslator>();
        if (!next->load(QStringLiteral(":/i18n/lirabel_%1.qm").arg(QString::fromStdString(code))))
            next.reset();
        else
            QCoreApplication::installTranslator(next.get());
    }
    // The old translation leaves the application as it is destroyed.
    translator_ = std::move(next);
}

} // namespace lirabel::window
