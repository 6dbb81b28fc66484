// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DrillState.h"
#include "core/Languages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace lirabel {

// A picture control: the catalogue id it shows (0 = none) and whether it is visible.
struct ImageControl {
    int picture = 0;
    bool visible = true;
};

struct LabelControl {
    std::string text;
    bool enabled = true;
};

struct ToggleControl {
    bool enabled = true;
};

// The look of a label button is its state; commands read it back.
enum class Look : std::uint8_t { available, unavailable, pressed, white };

// The six label buttons, in the order of their label arrays Label4 .. Label9.
enum class LabelButton : std::uint8_t { back, next, reset, showNote, showSyllable, playSound };
inline constexpr int labelButtonCount = 6;

enum class Lamp : std::uint8_t { green = 0, red = 1 };

// One device item of the window's context menu for answering by playing: its tick (the kept
// choice, which stays as stored even while the device cannot be used) and whether the device can
// be used here, with a short reason when not.
struct ListenItem {
    bool ticked = false;
    bool available = false;
    std::string reason;

    // Ticked and usable: the device is listened to.
    bool active() const { return ticked && available; }
};

// The context menu's choices: the two devices and the reference pitch. `changed` records that the
// user chose something in it during this run, which alone makes them worth saving.
struct ListenMenu {
    ListenItem microphone;
    ListenItem midiKeyboard;
    int a4 = 440; // Hz: 440 or 442
    bool changed = false;
};

// The language the window is shown in (a code of windowLanguages). `changed` records that the
// user chose it in the menu during this run: only then is it written to the settings file.
struct DisplayChoice {
    std::string language{sourceLanguage};
    bool changed = false;
};

// The context menu's practice choice that follows the learner within a run. `changed` records
// that the user chose it in the menu during this run: only then are they written.
struct PracticeChoice {
    bool missedAgain = false;        // a note answered wrong is asked again until it is answered right twice
    bool answerTimes = false;        // each answer is timed, and each wrap shows the pass's times
    bool changed = false;            // missedAgain was chosen
    bool answerTimesChanged = false; // answerTimes was chosen
};

// Plain model of every control of the main window. The logic works on this and never on a
// widget; the real window draws it, the tests read it.
//
// Selections and ticks change only through selectOption1/selectOption2/setCheck, which run the
// control's click handling at once when the value changes — whether the change came from a
// user's click or from code. That one rule is what start-up and the staff selection build on.
struct Form {
    Form();

    ImageControl image1;                // staff with the note
    ImageControl image2;                // clef
    std::array<ImageControl, 2> image3; // [0] lower syllable slot, [1] upper syllable slot
    ImageControl image4;                // trumpet fingering

    LabelControl label1;                // version text
    LabelControl label2;                // progress "k/N"
    std::array<LabelControl, 8> label3; // [0] correct count, [1] wrong count, [6] [7] key hints
    std::array<LabelControl, 2> label4; // back: frame, arrow
    std::array<LabelControl, 2> label5; // next: frame, arrow
    std::array<LabelControl, 3> label6; // reset: frame, caption, key hint
    std::array<LabelControl, 3> label7; // show note
    std::array<LabelControl, 3> label8; // show syllable; label8[1] caption changes with the staff
    std::array<LabelControl, 3> label9; // play sound

    std::array<Look, labelButtonCount> looks{};
    std::array<bool, 2> shape1Lit{}; // lamps: [0] green, [1] red

    std::array<ToggleControl, 5> option1; // staff buttons
    std::array<ToggleControl, 4> option2; // range buttons
    std::array<ToggleControl, 6> check;   // Check1..Check5 at [1]..[5]; [0] unused

    ListenMenu listen;
    DisplayChoice display;
    PracticeChoice practice;
    // The answer times of the pass just ended, drawn over the staff until the next key.
    std::optional<AnswerSummary> answerSummary;
    // The note a wrong played answer was heard as, at its written pitch (a MIDI number), shown grey
    // on the staff while the red lamp is lit; nothing otherwise.
    std::optional<int> heardHead;

    // Number of times the focus was parked on Picture2 (the window moves the real focus).
    int parkFocusCount = 0;

    int option1Selected() const { return option1Selected_; } // -1 when none
    int option2Selected() const { return option2Selected_; }
    int checkValue(int n) const { return checkValue_.at(static_cast<std::size_t>(n)); }
    bool ticked(int n) const { return checkValue(n) != 0; }

    // Select / tick, running the click handling when the value changes.
    void selectOption1(int index);
    void selectOption2(int index);
    void setCheck(int n, int value);

    // Click handling, installed by the window logic. Empty handlers do nothing.
    struct Handlers {
        std::function<void(int index)> option1Click;
        std::function<void(int index)> option2Click;
        std::function<void(int n)> checkClick;
    } handlers;

    // Label arrays of a button: [0] frame, then caption and hint where it has them.
    std::span<LabelControl> buttonLabels(LabelButton b);
    std::span<const LabelControl> buttonLabels(LabelButton b) const;

private:
    int option1Selected_ = -1;
    int option2Selected_ = -1;
    std::array<int, 6> checkValue_{};
};

// Looks and lamps (the window's vocabulary). available enables the caption and hint labels,
// unavailable disables them (Back and Next: the arrow only); pressed and white leave them alone.
void setButtonLook(Form& form, LabelButton button, Look look);
bool isButtonAvailable(const Form& form, LabelButton button);
void setLamp(Form& form, Lamp lamp, bool lit);
bool lampLit(const Form& form, Lamp lamp);

// Moves the keyboard focus to Picture2.
void parkFocus(Form& form);

} // namespace lirabel
