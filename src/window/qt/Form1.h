// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Lirabel.h"
#include "platform/EventTimeMap.h"
#include "window/qt/Form1Accessibility.h"
#include "window/qt/Form1Controls.h"
#include "window/qt/MicrophoneInput.h"
#include "window/qt/MidiKeyboardInput.h"
#include "window/qt/WindowTranslation.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMenu;

namespace lirabel::platform {
class QtEventPlatform;
}

namespace lirabel::window {

class AnswerTimesMark;
class HeardNoteMark;
class KeyPreview;
class ListeningMark;

// The main window. It draws app.form and nothing else, and turns the user's keys and clicks into
// calls on the model and the command dispatcher; every model field is copied to its widget by
// syncFromModel, which the event pump calls before each round of events and the window after each
// event it routes. Once shutdown has run the window routes nothing more.
//
// keyState, when given, hears every key and left-button press and release the window sees; it is
// the key state of displays that cannot be asked for it live.
class Form1 final : public QWidget {
public:
    explicit Form1(Lirabel& app, platform::QtEventPlatform* keyState = nullptr);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Copies each model field that differs from what its widget shows. Cheap when nothing changed.
    void syncFromModel();

    const Form1Controls& controls() const { return c_; }

    // The devices of answering by playing, after start-up has restored their choices. Without a
    // call the device items stay greyed.
    void attachMidiKeyboard(MidiKeyboardInput::Open open);
    void attachMicrophone(MicrophoneInput::Open open, MicrophoneInput::Clock clock,
                          int retryMs = MicrophoneInput::defaultRetryMs,
                          MicrophoneInput::PitchLibrary pitchLibrary = &listen::pitchLibraryLoads);

    // The context menu of the right button on the background, the staff or the clef: the staff,
    // the range, the five check boxes, the two device ticks, the reference pitch and the window's
    // language. Shown without blocking, so a command that waits goes on.
    QMenu* showListenMenu(const QPoint& globalPos);

    // The same menu from the menu key or Shift+F10, at the staff with its first item selected; only
    // while no command runs (nothing is opened, and nullptr returned, otherwise).
    QMenu* openMenuFromKeyboard();

    // A screen reader pressed a label button: its command runs as for a left-button press, from
    // the event loop rather than inside the reader's request.
    void pressLabelButton(LabelButton button);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void preview(QEvent& event);
    void connectClicks();
    // Runs a change of a choice as the user's click on its control, then parks the focus.
    void runAsClick(const std::function<void()>& change);
    // The check boxes and option buttons as a screen reader reads and toggles them.
    Form1Accessibility::Choices accessibleChoices();

    struct LabelView {
        QLabel* widget;
        const LabelControl* model;
        std::string shownText;
        bool fresh = true;
    };
    struct ImageView {
        QLabel* widget;
        const ImageControl* model;
        int shownPicture = 0;
        qreal shownRatio = 0;
    };
    void syncLabel(LabelView& view);
    void syncImage(ImageView& view);
    void syncChoices();
    void syncListening();
    void syncListeningMark(); // its fill and whether it is greyed, while it shows
    void syncHeardNote();
    void syncAnswerTimes();
    // The staff has been painted: with answer times on, the frame it went into may be the first
    // that shows the question on show.
    void staffPainted();

    Lirabel& app_;
    platform::QtEventPlatform* keyState_;
    Form1Controls c_;
    std::vector<LabelView> labels_;
    std::vector<ImageView> images_;
    int shownParkCount_ = 0;
    bool screenWatched_ = false;
    std::unique_ptr<KeyPreview> keyPreview_;
    std::unique_ptr<MidiKeyboardInput> midiInput_;
    std::unique_ptr<MicrophoneInput> micInput_;
    ListeningMark* listeningMark_ = nullptr;
    HeardNoteMark* heardNote_ = nullptr;
    AnswerTimesMark* answerTimes_ = nullptr;
    // Answer times: key stamps mapped onto the monotonic clock, the showing last put on the staff,
    // and the showing whose first paint waits for its frame to be flushed.
    platform::EventTimeMap keyTimes_;
    std::uint64_t syncedShowing_ = 0;
    std::optional<std::uint64_t> paintedShowing_;
    std::unique_ptr<Form1Accessibility> accessibility_;
    WindowTranslation translation_;
};

} // namespace lirabel::window
