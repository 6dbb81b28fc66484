// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/Form1Accessibility.h"

#include "window/qt/AccessibleTexts.h"
#include "window/qt/LampWidget.h"
#include "window/qt/WholeWords.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>

namespace lirabel::window {
namespace {

// A label button: a frame label that acts as a button. It is available while its caption is
// enabled, which is exactly while its look lets the command be given.
class LabelButtonAccessible final : public QAccessibleWidget {
public:
    // The interface belongs to the frame, while the caption is held only to read its availability.
    // `press` arrives already bound to its button, so this class needs no knowledge of which one
    // it is.
    LabelButtonAccessible(QWidget* frame, QLabel* caption, std::function<void()> press)
        : QAccessibleWidget(frame, QAccessible::Button), caption_(caption), press_(std::move(press)) {}

    // The base state describes the frame, but a button is greyed through its caption, so the
    // disabled bit is overwritten from there.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = !available();
        s.focusable = false;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Availability is tested again at the moment of the press, because a reader may act on a
        // state it read earlier. An unknown action or a greyed button is ignored silently.
        if (action == pressAction() && available()) press_();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The QPointer turns null when the caption is destroyed, and the button then counts as
    // unavailable.
    bool available() const { return caption_ && caption_->isEnabled(); }
    QPointer<QLabel> caption_;
    std::function<void()> press_;
};

// The window, without the labels and pictures whose content its other controls already tell.
class WindowAccessible final : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* window, std::vector<QPointer<QWidget>> leftOut)
        : QAccessibleWidget(window, QAccessible::Window), leftOut_(std::move(leftOut)) {}

    // The count, the lookup and the index all go through children(), so they agree on the same
    // filtered order.
    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> all = children();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        // An object that is no widget casts to null, which the list never holds, so it gives -1
        // just as a left-out widget does.
        return static_cast<int>(children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    // Built anew from the window's direct children on each call, so widgets added or removed later
    // are accounted for. Option buttons sit deeper, inside their boxes, and are not listed here.
    QList<QWidget*> children() const {
        QList<QWidget*> out;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || qobject_cast<QMenu*>(w)) continue;
            // `w` is not null by now, so an entry whose widget has been destroyed matches nothing.
            if (std::any_of(leftOut_.begin(), leftOut_.end(),
                            [w](const QPointer<QWidget>& p) { return p == w; }))
                continue;
            out.append(w);
        }
        return out;
    }
    std::vector<QPointer<QWidget>> leftOut_;
};

// Puts `mine` in place of whatever interface the object has so far. Widgets announce themselves
// while they are being built, so a default interface may already be cached for them.
void install(QAccessibleInterface* mine) {
    // The old interface has to go before the new one is registered; afterwards this query could
    // return `mine` and delete it.
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(mine->object()))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessible::registerAccessibleInterface(mine);
}

} // namespace

// The controls and the listening mark are kept by reference, so both must outlive this object. The
// texts are not set here; they come with the first sync.
Form1Accessibility::Form1Accessibility(QWidget& window, const Form1Controls& controls, QWidget& listeningMark,
                                       QWidget& heardNoteMark, std::function<void(LabelButton)> press,
                                       Choices choices)
    : c_(controls), listeningMark_(listeningMark) {
    std::vector<QPointer<QWidget>> leftOut = {c_.image3[0], c_.image3[1], c_.image4, c_.line1};
    for (const LabelButtonWidgets& b : c_.buttons) {
        // Label 0 is the frame that stands for the whole button, so leaving out starts at 1: a
        // button with count 2 drops its caption, one with count 3 its caption and its hint.
        for (int i = 1; i < b.count; ++i) leftOut.emplace_back(b.labels[static_cast<std::size_t>(i)]);
        const LabelButton button = b.button;
        install(new LabelButtonAccessible(b.labels[0], b.labels[1], [press, button] { press(button); }));
    }
    leftOut.emplace_back(&heardNoteMark);
    install(new WindowAccessible(&window, std::move(leftOut)));
    for (std::size_t i = 0; i < c_.option1.size(); ++i)
        install(new ChoiceAccessible(c_.option1[i], QAccessible::RadioButton, std::move(choices.option1[i])));
    for (std::size_t i = 0; i < c_.option2.size(); ++i)
        install(new ChoiceAccessible(c_.option2[i], QAccessible::RadioButton, std::move(choices.option2[i])));
    // Check boxes are numbered from 1; slot 0 holds no widget and must be skipped.
    for (std::size_t n = 1; n < c_.check.size(); ++n)
        install(new ChoiceAccessible(c_.check[n], QAccessible::CheckBox, std::move(choices.check[n])));
    for (LampWidget* lamp : c_.shape1)
        install(new QAccessibleWidget(
            lamp, QAccessible::Graphic)); // a picture of a lamp, its state told as its description
}

void Form1Accessibility::set(QWidget* widget, const QString& name, const QString& description) {
    auto it =
        std::find_if(shown_.begin(), shown_.end(), [widget](const Text& t) { return t.widget == widget; });
    // insert returns an iterator to the new entry, which stays usable even if the vector had to
    // reallocate.
    if (it == shown_.end()) it = shown_.insert(shown_.end(), Text{widget, {}, {}});
    // The widget's own text is compared too, so a name changed elsewhere is put back even though
    // the remembered one still matches.
    if (it->name != name || widget->accessibleName() != name) {
        widget->setAccessibleName(name);
        it->name = name;
    }
    if (it->description != description || widget->accessibleDescription() != description) {
        widget->setAccessibleDescription(description);
        it->description = description;
    }
}

Form1Accessibility::Inputs Form1Accessibility::inputsOf(const Form& f) const {
    Inputs in;
    const ImageControl* images[] = {&f.image1, &f.image2, &f.image3[0], &f.image3[1], &f.image4};
    for (std::size_t i = 0; i < 5; ++i) {
        // Each image takes two neighbouring slots, picture then visibility: image3[1] has i = 3
        // and fills slots 6 and 7.
        in.pictures[2 * i] = images[i]->picture;
        in.pictures[2 * i + 1] = images[i]->visible ? 1 : 0;
    }
    in.lamps = f.shape1Lit;
    in.progress = f.label2.text;
    in.correct = f.label3[0].text;
    in.wrong = f.label3[1].text;
    for (const LabelButtonWidgets& b : c_.buttons) {
        // Caption and availability are read from the widgets, not the model, so the labels must be
        // brought up to date before sync runs.
        in.captions[static_cast<std::size_t>(b.button)] = b.labels[1]->text();
        in.available[static_cast<std::size_t>(b.button)] = b.labels[1]->isEnabled();
    }
    return in;
}

void Form1Accessibility::sync(const Form& f) {
    namespace a = accessible;
    Inputs in = inputsOf(f);
    // While worded_ is empty, as at first and after retranslate, this return is not taken and
    // everything is worded.
    if (worded_ && *worded_ == in) return;
    worded_ = std::move(in);
    set(c_.image1, a::staffName(), a::staffDescription(f));
    set(c_.image2, a::clefName(), a::clefDescription(f));
    for (const LabelButtonWidgets& b : c_.buttons) {
        // Named by its caption, or by the caption's whole words where its place shortens it.
        const std::span<const LabelControl> model = f.buttonLabels(b.button);
        // Empty when the model has no caption label or wholeWords finds nothing to lengthen; the
        // caption as shown is then used.
        const QString whole =
            model.size() > 1 ? wholeWords(QString::fromStdString(model[1].text)) : QString();
        set(b.labels[0], a::buttonName(b.button, whole.isEmpty() ? b.labels[1]->text() : whole),
            a::buttonDescription(b.button));
        // The availability is read from the caption; tell the screen reader when it changes.
        const bool available = b.labels[1]->isEnabled();
        auto& known = available_[static_cast<std::size_t>(b.button)];
        // The initial -1 equals neither 0 nor 1, so the first sync announces every button. Later,
        // a caption going from enabled to greyed takes 1 to 0 and is announced once.
        if (known != (available ? 1 : 0)) {
            known = available ? 1 : 0;
            QAccessible::State changed;
            // This marks which state bit changed, not its new value; the value itself comes from
            // state(), which reads the caption.
            changed.disabled = true;
            QAccessibleStateChangeEvent event(b.labels[0], changed);
            QAccessible::updateAccessibility(&event);
        }
    }
    for (std::size_t i = 0; i < c_.shape1.size(); ++i)
        set(c_.shape1[i], a::lampName(static_cast<Lamp>(i)), a::lampState(f.shape1Lit[i]));
    set(c_.label2, a::progressName(f), {});
    set(c_.label3[0], a::correctCountName(f), a::countDescription(true));
    set(c_.label3[1], a::wrongCountName(f), a::countDescription(false));
    set(c_.picture2, a::drillName(), a::drillDescription());
    set(&listeningMark_, a::listeningMarkName(), {});
}

void Form1Accessibility::retranslate(const Form& form) {
    // Forgetting the shown texts and the inputs are both needed: with unchanged pictures and
    // counts, sync could otherwise return early and keep the old language. available_ is kept, so
    // a change of language alone does not announce availability again.
    shown_.clear();
    worded_.reset();
    sync(form);
}

} // namespace lirabel::window
