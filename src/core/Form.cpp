// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Form.h"

#include "core/Captions.h"

#include <stdexcept>
#include <string>

namespace lirabel {

// Assigns texts and looks directly, so no click handling runs. Selections start at -1 and ticks at
// 0, so the first selectOption1 or selectOption2 with a valid index counts as a change.
Form::Form() {
    label1.text = "# v0.xx";
    label2.text = "0/17";
    // The counters' "0" is built rather than assigned from a one-character literal: g++ 12 at -O3
    // warns falsely (-Wrestrict) about that assignment here.
    label3[0].text = std::string(1, '0');
    label3[1].text = std::string(1, '0');
    label3[6].text = LIRABEL_TRANSLATE_NOOP("Form", "C ～ B : 音階入力");
    label3[6].enabled = false;
    label3[7].text = LIRABEL_TRANSLATE_NOOP("Form", "0 ～ 3 : Tp指番号入力");
    label3[7].enabled = false;
    label4[1].text = LIRABEL_TRANSLATE_NOOP("Form", "←");
    label5[1].text = LIRABEL_TRANSLATE_NOOP("Form", "→");
    label6[1].text = LIRABEL_TRANSLATE_NOOP("Form", "リセット");
    label6[2].text = "(Esc)";
    label7[1].text = LIRABEL_TRANSLATE_NOOP("Form", "音符を表示");
    label7[2].text = LIRABEL_TRANSLATE_NOOP("Form", "(↑)");
    label8[1].text = LIRABEL_TRANSLATE_NOOP("Form", "階名を表示");
    label8[2].text = LIRABEL_TRANSLATE_NOOP("Form", "(↓)");
    label9[1].text = LIRABEL_TRANSLATE_NOOP("Form", "音を鳴らす");
    label9[2].text = "(Space)";
    // At creation Back and Reset blend into the window; the others show the window colour.
    looks = {Look::unavailable, Look::available, Look::unavailable,
             Look::available,   Look::available, Look::available};
}

void Form::selectOption1(int index) {
    // Only 0..4 pass, so a choice once made can be replaced but not taken back to -1.
    if (index < 0 || index >= static_cast<int>(option1.size())) throw std::out_of_range("Option1 index");
    if (option1Selected_ == index) return;
    // Stored before the handler runs: the handler reads the new choice, and selecting the same
    // index again from inside it returns at once instead of recursing.
    option1Selected_ = index;
    if (handlers.option1Click) handlers.option1Click(index);
}

void Form::selectOption2(int index) {
    if (index < 0 || index >= static_cast<int>(option2.size())) throw std::out_of_range("Option2 index");
    if (option2Selected_ == index) return;
    option2Selected_ = index;
    if (handlers.option2Click) handlers.option2Click(index);
}

void Form::setCheck(int n, int value) {
    // Slot 0 of the array is unused, so 0 is refused although it would index validly.
    if (n < 1 || n > 5) throw std::out_of_range("Check index");
    auto& slot = checkValue_[static_cast<std::size_t>(n)];
    // Compares the raw values: going from 1 to 2 runs the handler, though ticked() is true for
    // both.
    if (slot == value) return;
    slot = value;
    if (handlers.checkClick) handlers.checkClick(n);
}

std::span<LabelControl> Form::buttonLabels(LabelButton b) {
    switch (b) {
    case LabelButton::back: return label4;
    case LabelButton::next: return label5;
    case LabelButton::reset: return label6;
    case LabelButton::showNote: return label7;
    case LabelButton::showSyllable: return label8;
    case LabelButton::playSound: return label9;
    }
    return {};
}

std::span<const LabelControl> Form::buttonLabels(LabelButton b) const {
    // The cast only shares the switch above, which picks an array and writes nothing; the caller
    // still gets const labels.
    return const_cast<Form&>(*this).buttonLabels(b);
}

void setButtonLook(Form& form, LabelButton button, Look look) {
    form.looks[static_cast<std::size_t>(button)] = look;
    if (look != Look::available && look != Look::unavailable) return;
    const std::span<LabelControl> labels = form.buttonLabels(button);
    // Starts at 1 to pass over the frame: Back changes label4[1] alone, Reset both label6[1] and
    // label6[2].
    for (std::size_t i = 1; i < labels.size(); ++i) labels[i].enabled = look == Look::available;
}

bool isButtonAvailable(const Form& form, LabelButton button) {
    // Pressed and white count as not available too, so a reveal command arriving during its own
    // flash is refused.
    return form.looks[static_cast<std::size_t>(button)] == Look::available;
}

void setLamp(Form& form, Lamp lamp, bool lit) {
    // The lamps are independent: lighting one leaves the other as it was.
    form.shape1Lit[static_cast<std::size_t>(lamp)] = lit;
}

bool lampLit(const Form& form, Lamp lamp) {
    return form.shape1Lit[static_cast<std::size_t>(lamp)];
}

void parkFocus(Form& form) {
    // A count, unlike a flag, shows repeated requests and needs no resetting.
    ++form.parkFocusCount;
}

} // namespace lirabel
