// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/Form1.h"

#include "commands/Dispatch.h"
#include "commands/HeardSpelling.h"
#include "core/Captions.h"
#include "drill/AnswerTimes.h"
#include "listen/InputLevel.h"
#include "options/DisplayChoices.h"
#include "options/ListenChoices.h"
#include "options/StartupShutdown.h"
#include "pictures/HeardNote.h"
#include "pictures/Pictures.h"
#include "platform/qt/KeyCodes.h"
#include "platform/qt/QtEventPlatform.h"
#include "window/qt/AnswerTimesMark.h"
#include "window/qt/BorderedImage.h"
#include "window/qt/Form1Accessibility.h"
#include "window/qt/HeardNoteMark.h"
#include "window/qt/KeyPreview.h"
#include "window/qt/LampWidget.h"
#include "window/qt/ListeningMark.h"
#include "window/qt/LookColours.h"
#include "window/qt/OptionsMenu.h"
#include "window/qt/WholeWords.h"
#include "window/qt/WindowIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QToolTip>
#include <QWindow>

#include <utility>

namespace lirabel::window {
namespace {

// Mouse buttons as the label buttons number them: 1 left, 2 right, 4 middle; 0 for any other.
int mouseButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The menu key and Shift+F10, the desktop's keys for a context menu; neither is a drill key.
bool isMenuKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

template <std::size_t N, class Widget>
void syncEnabled(const std::array<ToggleControl, N>& model, const std::array<Widget*, N>& widgets) {
    for (std::size_t i = 0; i < N; ++i)
        if (widgets[i]->isEnabled() != model[i].enabled) widgets[i]->setEnabled(model[i].enabled);
}

template <std::size_t N>
void syncSelection(QButtonGroup& group, const std::array<QRadioButton*, N>& buttons, int selected) {
    if (selected >= 0 && static_cast<std::size_t>(selected) < N) {
        QRadioButton* wanted = buttons[static_cast<std::size_t>(selected)];
        if (!wanted->isChecked()) wanted->setChecked(true);
    } else if (QAbstractButton* checked = group.checkedButton()) {
        // An exclusive group never lets its last button go; a model with no selection needs that.
        group.setExclusive(false);
        checked->setChecked(false);
        group.setExclusive(true);
    }
}

} // namespace

Form1::Form1(Lirabel& app, platform::QtEventPlatform* keyState)
    : app_(app), keyState_(keyState), c_(buildForm1Controls(*this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("リラベル"));
    setWindowIcon(QIcon(QPixmap::fromImage(drawWindowIcon())));
    // A fixed border and no maximise button: the layout is drawn for this one size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(415, 480);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);

    // The drill's keys must arrive as keys even while a Japanese input method is switched on:
    // no widget here takes composed text.
    QList<QWidget*> all = findChildren<QWidget*>();
    all.append(this);
    for (QWidget* w : all) {
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
        w->setInputMethodHints(Qt::ImhNone);
    }

    Form& f = app_.form;
    auto addLabel = [&](QLabel* w, const LabelControl& m) { labels_.push_back({w, &m, {}, true}); };
    addLabel(c_.label1, f.label1);
    addLabel(c_.label2, f.label2);
    for (std::size_t i : {0u, 1u, 6u, 7u}) addLabel(c_.label3[i], f.label3[i]);
    for (const LabelButtonWidgets& b : c_.buttons) {
        const std::span<const LabelControl> model = f.buttonLabels(b.button);
        for (std::size_t i = 0; i < model.size() && i < static_cast<std::size_t>(b.count); ++i)
            addLabel(b.labels[i], model[i]);
    }
    images_ = {{c_.image1, &f.image1},
               {c_.image2, &f.image2},
               {c_.image3[0], &f.image3[0]},
               {c_.image3[1], &f.image3[1]},
               {c_.image4, &f.image4}};

    // The choices never take the keyboard focus, by click or by Tab: a focused option button
    // would turn Up and Down into a change of staff or range, and Space into a click.
    for (QRadioButton* b : c_.option1) b->setFocusPolicy(Qt::NoFocus);
    for (QRadioButton* b : c_.option2) b->setFocusPolicy(Qt::NoFocus);
    for (int n = 1; n <= 5; ++n) c_.check[static_cast<std::size_t>(n)]->setFocusPolicy(Qt::NoFocus);

    connectClicks();
    // Made after every picture, so it lies above the fingering slot on the staff.
    heardNote_ = new HeardNoteMark(this, c_.image1->pos());
    // Above the played note too: the pass's times cover the whole staff until the next key.
    answerTimes_ = new AnswerTimesMark(this, c_.image1->pos());
    static_cast<BorderedImage*>(c_.image1)->painted = [this] { staffPainted(); };
    listeningMark_ = new ListeningMark(this);
    listeningMark_->setGeometry(176, 317, 9, 17);
    accessibility_ = std::make_unique<Form1Accessibility>(
        *this, c_, *listeningMark_, *heardNote_,
        [this](LabelButton button) {
            QMetaObject::invokeMethod(
                this, [this, button] { pressLabelButton(button); }, Qt::QueuedConnection);
        },
        accessibleChoices());
    c_.picture2->setFocus(Qt::OtherFocusReason);
    shownParkCount_ = f.parkFocusCount;
    keyPreview_ = std::make_unique<KeyPreview>(*this, [this](QEvent& e) { preview(e); });
    syncFromModel();
}

Form1::~Form1() = default;

void Form1::connectClicks() {
    // clicked and idClicked come from the user only; selections made by the sync stay silent.
    auto userClick = [this](const std::function<void()>& change) { runAsClick(change); };
    QObject::connect(c_.option1Group, &QButtonGroup::idClicked, this,
                     [this, userClick](int index) { userClick([&] { app_.form.selectOption1(index); }); });
    QObject::connect(c_.option2Group, &QButtonGroup::idClicked, this,
                     [this, userClick](int index) { userClick([&] { app_.form.selectOption2(index); }); });
    for (int n = 1; n <= 5; ++n) {
        QObject::connect(
            c_.check[static_cast<std::size_t>(n)], &QCheckBox::clicked, this,
            [this, n, userClick](bool on) { userClick([&] { app_.form.setCheck(n, on ? 1 : 0); }); });
    }
}

Form1Accessibility::Choices Form1::accessibleChoices() {
    // A screen reader's Toggle runs from the event loop, not inside the reader's request, and is
    // gated again there: the control may have been greyed in between, as a click would find it.
    auto model = [this](std::function<bool()> checked, std::function<bool()> enabled,
                        std::function<void()> change) {
        ChoiceAccessible::Model m;
        m.checked = std::move(checked);
        m.enabled = [this, enabled] { return enabled() && !app_.closed; };
        m.click = [this, enabled, change = std::move(change)] {
            QMetaObject::invokeMethod(
                this,
                [this, enabled, change] {
                    if (enabled()) runAsClick(change);
                },
                Qt::QueuedConnection);
        };
        return m;
    };
    Form1Accessibility::Choices choices;
    Form& f = app_.form;
    for (int i = 0; i < static_cast<int>(choices.option1.size()); ++i) {
        const auto at = static_cast<std::size_t>(i);
        choices.option1[at] =
            model([&f, i] { return f.option1Selected() == i; }, [&f, at] { return f.option1[at].enabled; },
                  [&f, i] { f.selectOption1(i); });
    }
    for (int i = 0; i < static_cast<int>(choices.option2.size()); ++i) {
        const auto at = static_cast<std::size_t>(i);
        choices.option2[at] =
            model([&f, i] { return f.option2Selected() == i; }, [&f, at] { return f.option2[at].enabled; },
                  [&f, i] { f.selectOption2(i); });
    }
    for (int n = 1; n <= 5; ++n) {
        const auto at = static_cast<std::size_t>(n);
        // The tick a click gives: the other one than the box holds now.
        choices.check[at] = model([&f, n] { return f.ticked(n); }, [&f, at] { return f.check[at].enabled; },
                                  [&f, n] { f.setCheck(n, f.ticked(n) ? 0 : 1); });
    }
    return choices;
}

void Form1::runAsClick(const std::function<void()>& change) {
    // A click that changes nothing (the staff already selected) runs no click handling, yet it
    // too leaves the focus parked.
    if (app_.closed) return;
    const int parks = app_.form.parkFocusCount;
    change();
    if (app_.form.parkFocusCount == parks) parkFocus(app_.form);
    syncFromModel();
}

void Form1::syncLabel(LabelView& v) {
    if (v.fresh || v.shownText != v.model->text) {
        // The model's captions are the source texts of their translation; other texts (the
        // counters, the version) have none and stay as they are.
        v.widget->setText(QCoreApplication::translate(formCaptionContext, v.model->text.c_str()));
        v.shownText = v.model->text;
        v.fresh = false;
    }
    if (v.widget->isEnabled() != v.model->enabled) v.widget->setEnabled(v.model->enabled);
}

void Form1::syncImage(ImageView& v) {
    const int id = v.model->picture;
    const qreal ratio = devicePixelRatioF();
    if (id != v.shownPicture || (id != 0 && ratio != v.shownRatio)) {
        const QImage* image = id != 0 ? &pictures::picture(id, ratio) : nullptr;
        if (!image || image->isNull()) {
            v.widget->clear();
        } else {
            v.widget->setPixmap(QPixmap::fromImage(*image));
            // Natural size: the control takes the picture's size, its top-left corner stays; a
            // border lies over the picture's outer ring, inside that size.
            const QSize size = pictures::pictureSize(id);
            if (size.isValid()) v.widget->resize(size);
        }
        v.shownPicture = id;
        v.shownRatio = ratio;
    }
    if (v.widget->isHidden() == v.model->visible) v.widget->setVisible(v.model->visible);
}

void Form1::syncChoices() {
    const Form& f = app_.form;
    syncEnabled(f.option1, c_.option1);
    syncEnabled(f.option2, c_.option2);
    syncSelection(*c_.option1Group, c_.option1, f.option1Selected());
    syncSelection(*c_.option2Group, c_.option2, f.option2Selected());
    for (int n = 1; n <= 5; ++n) {
        QCheckBox* box = c_.check[static_cast<std::size_t>(n)];
        const bool enabled = f.check[static_cast<std::size_t>(n)].enabled;
        if (box->isEnabled() != enabled) box->setEnabled(enabled);
        if (box->isChecked() != f.ticked(n)) box->setChecked(f.ticked(n));
    }
}

void Form1::syncFromModel() {
    const Form& f = app_.form;
    // A new language arrives as a LanguageChange, which sets every caption again.
    translation_.show(f.display.language);
    for (LabelView& v : labels_) syncLabel(v);
    for (ImageView& v : images_) syncImage(v);
    syncHeardNote();
    syncAnswerTimes();

    for (const LabelButtonWidgets& b : c_.buttons) {
        QLabel* frame = b.labels[0];
        const QColor colour = lookColour(f.looks[static_cast<std::size_t>(b.button)], palette());
        if (frame->palette().color(frame->backgroundRole()) != colour) {
            QPalette p = frame->palette();
            p.setColor(frame->backgroundRole(), colour);
            frame->setPalette(p);
        }
    }
    for (std::size_t i = 0; i < c_.shape1.size(); ++i) c_.shape1[i]->setLit(f.shape1Lit[i]);

    syncChoices();
    syncListening();

    if (accessibility_) accessibility_->sync(f);

    if (f.parkFocusCount != shownParkCount_) {
        shownParkCount_ = f.parkFocusCount;
        c_.picture2->setFocus(Qt::OtherFocusReason);
    }
}

void Form1::preview(QEvent& event) {
    if (app_.closed) return;
    // What the keys looked like before this event says nothing about them now.
    if (keyState_) keyState_->endPollPass();
    switch (event.type()) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        // While a menu is open its keys are its own. An X server hands them to the menu's window;
        // a Wayland compositor keeps the keyboard with this one, so they arrive here first, and
        // Qt passes them on to the menu. They are still followed as held keys: their releases
        // come here whether the menu is open or not.
        const bool forMenu = QApplication::activePopupWidget() != nullptr;
        if (isMenuKey(key)) {
            if (!key.isAutoRepeat() && !forMenu) openMenuFromKeyboard();
            return;
        }
        const int code = platform::virtualKeyCode(key);
        if (code == 0) return;
        if (keyState_ && !key.isAutoRepeat()) keyState_->trackKey(code, true);
        if (forMenu) return;
        // Repeats go to the dispatcher too, marked, so it can tell them from presses.
        // With answer times on, the key is timed by its own stamp, not by when it is handled.
        const std::int64_t at = app_.form.practice.answerTimes
                                    ? keyTimes_.toMonotonic(static_cast<std::int64_t>(key.timestamp()),
                                                            platform::monotonicNowMs())
                                    : noInputTime;
        dispatchKey(app_, code, key.isAutoRepeat() ? KeyPress::repeat : KeyPress::fresh, at);
        syncFromModel();
        return;
    }
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        if (key.isAutoRepeat()) return;
        const int code = platform::virtualKeyCode(key);
        if (code == 0) return;
        if (keyState_) keyState_->trackKey(code, false);
        valveKeyUp(app_, code);
        syncFromModel();
        return;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (keyState_ && static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton)
            keyState_->trackLeftButton(event.type() != QEvent::MouseButtonRelease);
        return;
    default: return;
    }
}

bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        // The window's paint runs and its backing store is flushed inside this call: a staff
        // painted in it is on the screen once it returns.
        const bool handled = QWidget::event(event);
        if (paintedShowing_) {
            if (*paintedShowing_ == app_.state.timing.showing)
                questionPresented(app_.state.timing, platform::monotonicNowMs());
            paintedShowing_.reset();
        }
        return handled;
    }
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    // The label buttons let the mouse through, so their tooltips are the window's: the whole words
    // of a caption its button shortens, where there are any.
    const auto* help = static_cast<QHelpEvent*>(event);
    for (const LabelButtonWidgets& b : c_.buttons) {
        if (!b.labels[0]->geometry().contains(help->pos())) continue;
        const std::span<const LabelControl> model = std::as_const(app_.form).buttonLabels(b.button);
        const QString whole =
            model.size() > 1 ? wholeWords(QString::fromStdString(model[1].text)) : QString();
        if (!whole.isEmpty()) {
            QToolTip::showText(help->globalPos(), whole, this, b.labels[0]->geometry());
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

void Form1::mousePressEvent(QMouseEvent* event) {
    // Presses land here from the label buttons, whose labels all let the mouse through, from the
    // lamps and the line, from the bare background, and from any control that ignored them.
    event->accept();
    if (app_.closed) return;
    const QPoint at = event->position().toPoint();
    for (const LabelButtonWidgets& b : c_.buttons) {
        for (int i = 0; i < b.count; ++i) {
            if (b.labels[static_cast<std::size_t>(i)]->geometry().contains(at)) {
                const int button = mouseButtonCode(event->button());
                if (button != 0) labelMouseDown(app_, b.button, button);
                syncFromModel();
                return;
            }
        }
    }
    QWidget* under = childAt(at);
    if (event->button() == Qt::RightButton && !qobject_cast<QAbstractButton*>(under)) {
        showListenMenu(event->globalPosition().toPoint());
        return;
    }
    if (under == nullptr && event->button() == Qt::LeftButton) {
        parkFocus(app_.form);
        syncFromModel();
    }
}

void Form1::pressLabelButton(LabelButton button) {
    if (app_.closed) return;
    labelMouseDown(app_, button, 1);
    syncFromModel();
}

void Form1::attachMicrophone(MicrophoneInput::Open open, MicrophoneInput::Clock clock, int retryMs,
                             MicrophoneInput::PitchLibrary pitchLibrary) {
    micInput_ = std::make_unique<MicrophoneInput>(
        app_, std::move(open), std::move(clock), [this] { syncFromModel(); }, retryMs,
        std::move(pitchLibrary));
    micInput_->onMarkChange([this] { syncListeningMark(); });
    micInput_->follow();
    syncListening();
}

void Form1::syncListening() {
    if (micInput_) micInput_->refresh();
    const bool on = micInput_ && micInput_->listening();
    if (on == listeningMark_->isVisible()) return;
    listeningMark_->setVisible(on);
    if (on) {
        syncListeningMark();
    } else {
        listeningMark_->setFill(0.0);
        listeningMark_->setMuted(false);
    }
}

void Form1::syncListeningMark() {
    if (!micInput_ || !listeningMark_->isVisible()) return;
    listeningMark_->setFill(listen::listeningMark(micInput_->levelDb()));
    listeningMark_->setMuted(micInput_->muted());
}

void Form1::syncHeardNote() {
    std::optional<pictures::NoteGlyph> note;
    if (const auto h = heardSpelling(app_))
        note = pictures::spellWritten(h->written, h->bassClef ? pictures::Clef::bass : pictures::Clef::treble,
                                      h->preferFlat);
    heardNote_->setNote(note);
}

void Form1::syncAnswerTimes() {
    answerTimes_->setSummary(app_.form.answerSummary);
    if (!app_.form.practice.answerTimes) return;
    // A new question is timed from its first frame: make sure there is one, even where the note
    // looks the same as the one before it.
    const AnswerTiming& timing = app_.state.timing;
    if (timing.showing != syncedShowing_) {
        syncedShowing_ = timing.showing;
        c_.image1->update();
    }
}

void Form1::staffPainted() {
    // The question counts as shown once its staff is drawn with nothing over it; the time is taken
    // when the frame holding this paint has been flushed to the window (event(), UpdateRequest).
    const AnswerTiming& timing = app_.state.timing;
    if (!app_.form.practice.answerTimes || answerTimes_->showing() || timing.shownAt != noInputTime) return;
    paintedShowing_ = timing.showing;
}

void Form1::attachMidiKeyboard(MidiKeyboardInput::Open open) {
    midiInput_ = std::make_unique<MidiKeyboardInput>(app_, std::move(open), [this] { syncFromModel(); });
    midiInput_->follow();
}

QMenu* Form1::showListenMenu(const QPoint& globalPos) {
    // Whether the keyboard can be used is asked only here, so a run that never opens the menu
    // never touches the sequencer.
    if (midiInput_) midiInput_->follow(true);
    if (micInput_) micInput_->follow(true);
    OptionsMenuHooks hooks;
    hooks.asClick = [this](const std::function<void()>& change) { runAsClick(change); };
    hooks.deviceChosen = [this](HeardSource source) {
        if (source == HeardSource::midiKeyboard && midiInput_) midiInput_->follow();
        if (source == HeardSource::microphone && micInput_) micInput_->follow();
    };
    hooks.changed = [this] { syncFromModel(); };
    KeyOnlyMenu* menu = buildOptionsMenu(*this, app_, c_, std::move(hooks));
    menu->popup(globalPos);
    return menu;
}

QMenu* Form1::openMenuFromKeyboard() {
    // Only between commands: a command that waits reads the keys' live state, and the open menu
    // takes every key the window would have seen.
    if (app_.closed || app_.nesting > 0) return nullptr;
    QMenu* menu = showListenMenu(c_.image1->mapToGlobal(QPoint(c_.image1->width() / 2, 0)));
    // The first item selected, as a Down would select it: setActiveAction would open the staff's
    // submenu at once, and the next Down would then move inside it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &down);
    return menu;
}

void Form1::closeEvent(QCloseEvent* event) {
    // Never refused. A close inside a command's wait only marks the run closed here; the command
    // leaves at its next tick, and the window itself stays alive until the program ends.
    formUnload(app_);
    if (midiInput_) midiInput_->follow(); // closes the sequencer
    if (micInput_) micInput_->follow();   // closes the microphone
    syncListening();
    event->accept();
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!screenWatched_ && windowHandle()) {
        // Moved to a screen of another pixel density: draw the pictures again at its ratio.
        QObject::connect(windowHandle(), &QWindow::screenChanged, this, [this] { syncFromModel(); });
        screenWatched_ = true;
    }
    syncFromModel();
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new desktop palette changes the system colours of the looks.
    if (event->type() == QEvent::PaletteChange && !labels_.empty()) syncFromModel();
    if (event->type() == QEvent::LanguageChange && !labels_.empty()) {
        retranslateForm1Controls(c_);
        for (LabelView& v : labels_) v.fresh = true;
        syncFromModel();
        if (accessibility_) accessibility_->retranslate(app_.form);
    }
    // Where key state is tracked from our own events, a key let go in another window would
    // otherwise stay down for ever and hold its note.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && keyState_)
        keyState_->forgetTrackedState();
}

} // namespace lirabel::window
