// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/OptionsMenu.h"

#include "core/Captions.h"
#include "options/DisplayChoices.h"
#include "options/ListenChoices.h"
#include "options/PracticeChoices.h"
#include "window/qt/LanguageMenu.h"
#include "window/qt/MenuFlatSigns.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOption>

namespace lirabel::window {

void KeyOnlyMenu::keyPressEvent(QKeyEvent* event) {
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A menu that fits on the screen has no page to turn: these go to its first or its last
        // item. From no item at all, Down selects the first and Up the last, as they choose, and
        // neither opens a submenu on the way.
        if (plain) {
            const bool first = event->key() == Qt::Key_Home || event->key() == Qt::Key_PageUp;
            setActiveAction(nullptr);
            QKeyEvent step(QEvent::KeyPress, first ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
            QMenu::keyPressEvent(&step);
        }
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (plain) {
            QMenu::keyPressEvent(event);
            return;
        }
        break;
    default: break;
    }
    event->accept();
}

namespace {

// The window's style, except that a submenu's arrow is drawn with a palette that stays the same
// object for the same colours. The style keeps each arrow it draws in the application's pixmap
// cache under a key made from the identity of the palette it is given, and it draws the
// highlighted item's arrow with a fresh copy of the palette each time: every opening of the menu
// that highlights an item with a submenu (the keyboard's first Down does) would add new pixmaps and
// keys that are never looked up again, and that the cache never lets go of. With one palette per
// pair of colours the same arrow is found again, and the menu's memory stays flat.
class StableArrowStyle final : public QProxyStyle {
public:
    explicit StableArrowStyle(QObject* owner) : QProxyStyle(QApplication::style()->name()) {
        setParent(owner);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (!option || !isArrow(element)) return QProxyStyle::drawPrimitive(element, option, painter, widget);
        QStyleOption stable(*option);
        stable.palette = paletteFor(option->palette);
        QProxyStyle::drawPrimitive(element, &stable, painter, widget);
    }

private:
    static bool isArrow(PrimitiveElement element) {
        return element == PE_IndicatorArrowRight || element == PE_IndicatorArrowLeft ||
               element == PE_IndicatorArrowUp || element == PE_IndicatorArrowDown;
    }

    // An arrow takes its colour from these roles; the rest of the palette is the window's.
    const QPalette& paletteFor(const QPalette& given) const {
        const QRgb text = given.color(QPalette::WindowText).rgba();
        const QRgb button = given.color(QPalette::ButtonText).rgba();
        const quint64 key = (quint64{text} << 32) | button;
        auto found = palettes_.find(key);
        if (found == palettes_.end()) {
            QPalette palette = QApplication::palette();
            palette.setColor(QPalette::WindowText, given.color(QPalette::WindowText));
            palette.setColor(QPalette::ButtonText, given.color(QPalette::ButtonText));
            found = palettes_.insert(key, palette);
        }
        return *found;
    }

    mutable QHash<quint64, QPalette> palettes_;
};

// One for the window, whatever the number of openings, so that its palettes are the same ones.
QStyle& arrowStyle(QWidget& window) {
    if (auto* style = window.findChild<StableArrowStyle*>(QString(), Qt::FindDirectChildrenOnly))
        return *style;
    return *new StableArrowStyle(&window);
}

// One radio item per option button of a group, in a submenu titled like the group's frame.
template <std::size_t N>
void addChoiceGroup(KeyOnlyMenu& menu, const QGroupBox& frame, const char* name,
                    const std::array<QRadioButton*, N>& buttons, const std::array<ToggleControl, N>& model,
                    int selected, bool closed, const std::function<void(int)>& choose) {
    auto* sub = new KeyOnlyMenu(frame.title(), &menu);
    sub->setStyle(menu.style());
    sub->setObjectName(QStringLiteral("%1Menu").arg(QLatin1String(name)));
    menu.addMenu(sub);
    auto* group = new QActionGroup(sub);
    for (std::size_t i = 0; i < N; ++i) {
        QAction* action = sub->addAction(buttons[i]->text());
        action->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
        action->setCheckable(true);
        action->setChecked(static_cast<int>(i) == selected);
        action->setEnabled(model[i].enabled && !closed);
        action->setActionGroup(group);
        QObject::connect(action, &QAction::triggered, sub, [choose, i] { choose(static_cast<int>(i)); });
        // The staff's name reads as the window's caption does, its sign against its letter.
        if (action->text().contains(QChar(0x266D))) keepMenuFlatSignsNarrow(*sub);
    }
}

} // namespace

KeyOnlyMenu* buildOptionsMenu(QWidget& parent, Lirabel& app, const Form1Controls& controls,
                              OptionsMenuHooks hooks) {
    auto* menu = new KeyOnlyMenu(&parent);
    menu->setObjectName(QStringLiteral("listenMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyle(&arrowStyle(parent));
    const Form& f = app.form;

    // The choices of the window, each acting through the same model call as its control's click.
    addChoiceGroup(*menu, *controls.frame1, "Option1", controls.option1, f.option1, f.option1Selected(),
                   app.closed, [&app, hooks](int i) { hooks.asClick([&] { app.form.selectOption1(i); }); });
    addChoiceGroup(*menu, *controls.frame2, "Option2", controls.option2, f.option2, f.option2Selected(),
                   app.closed, [&app, hooks](int i) { hooks.asClick([&] { app.form.selectOption2(i); }); });
    menu->addSeparator();
    for (const int n : {1, 2, 4, 5, 3}) { // as the boxes read on the window
        const QCheckBox* box = controls.check[static_cast<std::size_t>(n)];
        QAction* action = menu->addAction(box->text());
        action->setObjectName(QStringLiteral("Check%1").arg(n));
        action->setCheckable(true);
        action->setChecked(f.ticked(n));
        action->setEnabled(f.check[static_cast<std::size_t>(n)].enabled && !app.closed);
        QObject::connect(action, &QAction::triggered, menu, [&app, hooks, n](bool on) {
            hooks.asClick([&] { app.form.setCheck(n, on ? 1 : 0); });
        });
    }
    menu->addSeparator();
    // Practice that follows the learner through this run only.
    QAction* missedAgain = menu->addAction(QCoreApplication::translate("Form1", "間違えた音をもう一度"));
    missedAgain->setObjectName(QStringLiteral("missedAgain"));
    missedAgain->setCheckable(true);
    missedAgain->setChecked(f.practice.missedAgain);
    missedAgain->setEnabled(!app.closed);
    QObject::connect(missedAgain, &QAction::toggled, menu, [&app, hooks](bool on) {
        if (app.closed) return;
        chooseMissedAgain(app, on);
        hooks.changed();
    });
    QAction* answerTimes = menu->addAction(QCoreApplication::translate("Form1", "解答時間"));
    answerTimes->setObjectName(QStringLiteral("answerTimes"));
    answerTimes->setCheckable(true);
    answerTimes->setChecked(f.practice.answerTimes);
    answerTimes->setEnabled(!app.closed);
    QObject::connect(answerTimes, &QAction::toggled, menu, [&app, hooks](bool on) {
        if (app.closed) return;
        chooseAnswerTimes(app, on);
        hooks.changed();
    });
    menu->addSeparator();

    auto addDevice = [&](HeardSource source, const char* text, const char* name) {
        const ListenItem& item = listenItem(app, source);
        QString label = QCoreApplication::translate("Form1", text);
        if (!item.available && !item.reason.empty())
            label = QCoreApplication::translate("Form1", "%1（%2）", "a greyed item and why")
                        .arg(label, QCoreApplication::translate(formCaptionContext, item.reason.c_str()));
        QAction* action = menu->addAction(label);
        action->setObjectName(QString::fromUtf8(name));
        action->setCheckable(true);
        action->setChecked(item.ticked);
        // A ticked item can always be cleared, whatever became of its device: listening is the
        // user's choice to take back. Only a device that cannot be used and is not ticked is greyed.
        action->setEnabled((item.available || item.ticked) && !app.closed);
        QObject::connect(action, &QAction::toggled, menu, [&app, hooks, source](bool on) {
            if (app.closed) return;
            chooseListenDevice(app, source, on);
            hooks.deviceChosen(source);
            hooks.changed();
        });
    };
    addDevice(HeardSource::microphone, QT_TRANSLATE_NOOP("Form1", "楽器の音で答える（マイク）"),
              "microphone");
    addDevice(HeardSource::midiKeyboard, QT_TRANSLATE_NOOP("Form1", "MIDIキーボードで答える"),
              "midiKeyboard");
    menu->addSeparator();
    // The reference pitch the microphone's notes are heard against.
    auto* pitches = new QActionGroup(menu);
    for (const int hz : {440, 442}) {
        QAction* action = menu->addAction(QStringLiteral("A4 = %1 Hz").arg(hz));
        action->setObjectName(QStringLiteral("a4_%1").arg(hz));
        action->setCheckable(true);
        action->setChecked(app.form.listen.a4 == hz);
        action->setEnabled(!app.closed);
        action->setActionGroup(pitches);
        QObject::connect(action, &QAction::triggered, menu, [&app, hooks, hz] {
            if (app.closed) return;
            chooseReferencePitch(app, hz);
            hooks.changed();
        });
    }
    menu->addSeparator();
    addLanguageItems(*menu, app.form.display.language, !app.closed, [&app, hooks](std::string_view code) {
        if (app.closed) return;
        chooseLanguage(app, code);
        hooks.changed();
    });
    return menu;
}

} // namespace lirabel::window
