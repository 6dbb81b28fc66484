// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/AccessibleTexts.h"

#include "drill/ModMain.h"
#include "pictures/Catalogue.h"
#include "pictures/StaffGeometry.h"

#include <QCoreApplication>
#include <QStringList>

namespace lirabel::window::accessible {
namespace {

// Turns what the form currently shows into translated words for assistive technology. The staff
// and clef texts start from the pictures in the image controls, looked up in the picture
// catalogue, while the progress and count texts start from label captions. Nothing is cached, so a
// text is right only for the moment it was asked for. The Japanese source strings are also the
// lookup keys for translation, so rewording one detaches its existing translations.
bool shows(const ImageControl& image, pictures::Family family) {
    return image.visible && pictures::familyOf(image.picture) == family;
}

// The top position carries its own digit, while the middle and bottom are flags standing for 2 and
// 3. Top '1' with bottom set gives "1 3"; with none set the result is empty.
QString fingeringDigits(const pictures::FingeringGlyph& f) {
    QStringList digits;
    if (f.top) digits << QString(QChar::fromLatin1(*f.top));
    if (f.middle) digits << QStringLiteral("2");
    if (f.bottom) digits << QStringLiteral("3");
    return digits.join(QLatin1Char(' '));
}

} // namespace

// Step 0 is the lowest line and each step moves by one line or space, so even steps are lines and
// odd steps are spaces.
QString stepPlace(int step) {
    using pictures::geometry::topLineStep;
    if (step >= 0 && step <= topLineStep)
        return step % 2 == 0 ? QCoreApplication::translate("AccessibleTexts", "第%1線").arg(step / 2 + 1)
                             : QCoreApplication::translate("AccessibleTexts", "第%1間").arg((step + 1) / 2);
    // Away from the staff: ledger line n lies on the n-th line step beyond it, the space n
    // between line n - 1 and line n.
    const int away = step < 0 ? -step : step - topLineStep;
    // Step -1 is away 1, the first space below; step -2 is the first ledger line below; step -3 is
    // the second space.
    if (step < 0)
        return away % 2 == 0 ? QCoreApplication::translate("AccessibleTexts", "下第%1線").arg(away / 2)
                             : QCoreApplication::translate("AccessibleTexts", "下第%1間").arg((away + 1) / 2);
    // The same count upwards from the top line: topLineStep + 1 is the first space above,
    // topLineStep + 2 the first ledger line.
    return away % 2 == 0 ? QCoreApplication::translate("AccessibleTexts", "上第%1線").arg(away / 2)
                         : QCoreApplication::translate("AccessibleTexts", "上第%1間").arg((away + 1) / 2);
}

QString staffName() {
    return QCoreApplication::translate("AccessibleTexts", "五線譜");
}

QString staffDescription(const Form& form) {
    QStringList parts;
    // A hidden image skips the catalogue lookup, and the check for an empty staff below fails on
    // it too, so it adds no words about a note.
    if (const auto note = form.image1.visible ? pictures::noteGlyph(form.image1.picture) : std::nullopt) {
        parts << QCoreApplication::translate("AccessibleTexts", "%1の音符").arg(stepPlace(note->step));
        // Within the staff this is zero or negative, so no ledger lines are reported.
        const int away = note->step < 0 ? -note->step : note->step - pictures::geometry::topLineStep;
        // Ledger lines come every second step, and the division rounds down: a note 3 steps away
        // sits in the space beyond the first line, so it has 1.
        if (away >= 2) parts << QCoreApplication::translate("AccessibleTexts", "加線%1本").arg(away / 2);
        if (note->accidental == pictures::Accidental::Sharp)
            parts << QCoreApplication::translate("AccessibleTexts", "シャープ付き");
        if (note->accidental == pictures::Accidental::Flat)
            parts << QCoreApplication::translate("AccessibleTexts", "フラット付き");
    } else if (shows(form.image1, pictures::Family::Staff)) {
        // Said only for a visible picture of the staff family that has no note glyph.
        parts << QCoreApplication::translate("AccessibleTexts", "音符なし");
    }
    for (const ImageControl& slot : form.image3) {
        // Slots that are hidden or hold another kind of picture are passed over; the rest are read
        // in array order.
        if (!shows(slot, pictures::Family::Syllable)) continue;
        // Dereferenced below without a test, so the catalogue must have a syllable glyph for each
        // picture of the Syllable family.
        const auto syllable = pictures::syllableGlyph(slot.picture);
        parts << QCoreApplication::translate("AccessibleTexts", "階名 %1")
                     .arg(syllable->large + syllable->small);
    }
    // The family test has to come before the dereference, which needs a fingering glyph for the
    // picture.
    if (shows(form.image4, pictures::Family::Fingering))
        parts << QCoreApplication::translate("AccessibleTexts", "指番号 %1")
                     .arg(fingeringDigits(*pictures::fingeringGlyph(form.image4.picture)));
    // With nothing to report the list is empty and so is the description.
    return parts.join(QCoreApplication::translate("AccessibleTexts", "、"));
}

QString clefName() {
    return QCoreApplication::translate("AccessibleTexts", "音部記号");
}

QString clefDescription(const Form& form) {
    if (!form.image2.visible) return {};
    // A picture without a family is treated as Staff, which has no case here and so ends in the
    // empty default.
    switch (pictures::familyOf(form.image2.picture).value_or(pictures::Family::Staff)) {
    case pictures::Family::TrebleClef: return QCoreApplication::translate("AccessibleTexts", "ト音記号");
    case pictures::Family::BassClef: return QCoreApplication::translate("AccessibleTexts", "ヘ音記号");
    default: return {};
    }
}

QString buttonName(LabelButton button, const QString& caption) {
    // The arrows' captions say nothing; the others say what the button does.
    switch (button) {
    case LabelButton::back: return QCoreApplication::translate("AccessibleTexts", "前の音符");
    case LabelButton::next: return QCoreApplication::translate("AccessibleTexts", "次の音符");
    // Uses the caption passed in, so a button whose caption changes is named by its new one.
    default: return caption;
    }
}

// The key names are fixed texts, not read from any key binding, so a change of keys has to be
// repeated here.
QString buttonDescription(LabelButton button) {
    switch (button) {
    case LabelButton::back: return QCoreApplication::translate("AccessibleTexts", "キー ←");
    case LabelButton::next: return QCoreApplication::translate("AccessibleTexts", "キー →");
    case LabelButton::reset: return QCoreApplication::translate("AccessibleTexts", "キー Esc");
    case LabelButton::showNote: return QCoreApplication::translate("AccessibleTexts", "キー ↑");
    case LabelButton::showSyllable: return QCoreApplication::translate("AccessibleTexts", "キー ↓");
    case LabelButton::playSound: return QCoreApplication::translate("AccessibleTexts", "キー Space");
    }
    // Reached only by a value outside the cases above.
    return {};
}

QString lampName(Lamp lamp) {
    return lamp == Lamp::green ? QCoreApplication::translate("AccessibleTexts", "正解のランプ")
                               : QCoreApplication::translate("AccessibleTexts", "間違いのランプ");
}

QString lampState(bool lit) {
    return lit ? QCoreApplication::translate("AccessibleTexts", "点灯")
               : QCoreApplication::translate("AccessibleTexts", "消灯");
}

namespace {

// Expects "position/size": "3/20" is read out as question 3 of 20 in all.
QString progressOf(const QString& shown) {
    const QStringList parts = shown.split(QLatin1Char('/'));
    // Both start false, so text without exactly two parts fails the test below without being
    // parsed.
    bool positionOk = false, sizeOk = false;
    const int position = parts.size() == 2 ? parts[0].toInt(&positionOk) : 0;
    const int size = parts.size() == 2 ? parts[1].toInt(&sizeOk) : 0;
    // Text of any other form is read out as it stands instead of being dropped.
    if (!positionOk || !sizeOk)
        return QCoreApplication::translate("AccessibleTexts", "進み具合 %1").arg(shown);
    // The size fills %1 and the position %2, the reverse of their order in the label.
    return QCoreApplication::translate("AccessibleTexts", "進み具合 全%1問中%2問目").arg(size).arg(position);
}

} // namespace

QString progressName(const Form& form) {
    QString shown = QString::fromStdString(form.label2.text);
    // A missed note asked again: its mark is a sign, read out as words.
    const QString mark = QString::fromUtf8(returningMark);
    if (!shown.endsWith(mark)) return progressOf(shown);
    // The mark must go before the split, or the size would carry it and fail to parse as a number.
    shown.chop(mark.size());
    return QCoreApplication::translate("AccessibleTexts", "%1、間違えた音をもう一度").arg(progressOf(shown));
}

QString correctCountName(const Form& form) {
    // label3[0] holds the correct count and label3[1] the wrong one; this pairing must match
    // whatever fills the labels.
    return QCoreApplication::translate("AccessibleTexts", "正解の数 %1")
        .arg(QString::fromStdString(form.label3[0].text));
}

QString wrongCountName(const Form& form) {
    return QCoreApplication::translate("AccessibleTexts", "間違いの数 %1")
        .arg(QString::fromStdString(form.label3[1].text));
}

QString countDescription(bool correct) {
    return correct ? QCoreApplication::translate("AccessibleTexts", "正しく答えた数")
                   : QCoreApplication::translate("AccessibleTexts", "間違えて答えた数");
}

QString drillName() {
    return QCoreApplication::translate("AccessibleTexts", "ドリル");
}

QString drillDescription() {
    return QCoreApplication::translate(
        "AccessibleTexts", "文字キーで音名、0から3のキーでTpの指番号を答えます。メニューキーかShift+"
                           "F10で設定のメニューを開きます。");
}

QString listeningMarkName() {
    return QCoreApplication::translate("AccessibleTexts", "マイクの入力レベル");
}

} // namespace lirabel::window::accessible
