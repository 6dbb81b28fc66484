// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/AccessibleTexts.h"

#include "pictures/Catalogue.h"
#include "pictures/StaffGeometry.h"

#include <QCoreApplication>
#include <QStringList>

namespace lirabel::window::accessible {
namespace {

QString tr(const char* source) {
    return QCoreApplication::translate("AccessibleTexts", source);
}

bool shows(const ImageControl& image, pictures::Family family) {
    return image.visible && pictures::familyOf(image.picture) == family;
}

QString fingeringDigits(const pictures::FingeringSpec& f) {
    QStringList digits;
    if (f.top) digits << QString(QChar::fromLatin1(*f.top));
    if (f.middle) digits << QStringLiteral("2");
    if (f.bottom) digits << QStringLiteral("3");
    return digits.join(QLatin1Char(' '));
}

} // namespace

QString stepPlace(int step) {
    using pictures::geometry::topLineStep;
    if (step >= 0 && step <= topLineStep)
        return step % 2 == 0 ? tr("第%1線").arg(step / 2 + 1) : tr("第%1間").arg((step + 1) / 2);
    // Away from the staff: ledger line n lies on the n-th line step beyond it, the space n
    // between line n - 1 and line n.
    const int away = step < 0 ? -step : step - topLineStep;
    if (step < 0) return away % 2 == 0 ? tr("下第%1線").arg(away / 2) : tr("下第%1間").arg((away + 1) / 2);
    return away % 2 == 0 ? tr("上第%1線").arg(away / 2) : tr("上第%1間").arg((away + 1) / 2);
}

QString staffName() {
    return tr("五線譜");
}

QString staffDescription(const Form& form) {
    QStringList parts;
    if (const auto note = form.image1.visible ? pictures::noteSpec(form.image1.picture) : std::nullopt) {
        parts << tr("%1の音符").arg(stepPlace(note->step));
        const int away = note->step < 0 ? -note->step : note->step - pictures::geometry::topLineStep;
        if (away >= 2) parts << tr("加線%1本").arg(away / 2);
        if (note->accidental == pictures::Accidental::Sharp) parts << tr("シャープ付き");
        if (note->accidental == pictures::Accidental::Flat) parts << tr("フラット付き");
    } else if (shows(form.image1, pictures::Family::Staff)) {
        parts << tr("音符なし");
    }
    for (const ImageControl& slot : form.image3) {
        if (!shows(slot, pictures::Family::Syllable)) continue;
        const auto syllable = pictures::syllableSpec(slot.picture);
        parts << tr("階名 %1").arg(syllable->large + syllable->small);
    }
    if (shows(form.image4, pictures::Family::Fingering))
        parts << tr("指番号 %1").arg(fingeringDigits(*pictures::fingeringSpec(form.image4.picture)));
    return parts.join(tr("、"));
}

QString clefName() {
    return tr("音部記号");
}

QString clefDescription(const Form& form) {
    if (!form.image2.visible) return {};
    switch (pictures::familyOf(form.image2.picture).value_or(pictures::Family::Staff)) {
    case pictures::Family::TrebleClef: return tr("ト音記号");
    case pictures::Family::BassClef: return tr("ヘ音記号");
    default: return {};
    }
}

QString buttonName(LabelButton button, const QString& caption) {
    // The arrows' captions say nothing; the others say what the button does.
    switch (button) {
    case LabelButton::back: return tr("前の音符");
    case LabelButton::next: return tr("次の音符");
    default: return caption;
    }
}

QString buttonDescription(LabelButton button) {
    switch (button) {
    case LabelButton::back: return tr("キー ←");
    case LabelButton::next: return tr("キー →");
    case LabelButton::reset: return tr("キー Esc");
    case LabelButton::showNote: return tr("キー ↑");
    case LabelButton::showSyllable: return tr("キー ↓");
    case LabelButton::playSound: return tr("キー Space");
    }
    return {};
}

QString lampName(Lamp lamp) {
    return lamp == Lamp::green ? tr("正解のランプ") : tr("間違いのランプ");
}

QString lampState(bool lit) {
    return lit ? tr("点灯") : tr("消灯");
}

QString progressName(const Form& form) {
    const QString shown = QString::fromStdString(form.label2.text);
    const QStringList parts = shown.split(QLatin1Char('/'));
    bool positionOk = false, sizeOk = false;
    const int position = parts.size() == 2 ? parts[0].toInt(&positionOk) : 0;
    const int size = parts.size() == 2 ? parts[1].toInt(&sizeOk) : 0;
    if (!positionOk || !sizeOk) return tr("進み具合 %1").arg(shown);
    return tr("進み具合 全%1問中%2問目").arg(size).arg(position);
}

QString correctCountName(const Form& form) {
    return tr("正解の数 %1").arg(QString::fromStdString(form.label3[0].text));
}

QString wrongCountName(const Form& form) {
    return tr("間違いの数 %1").arg(QString::fromStdString(form.label3[1].text));
}

QString countDescription(bool correct) {
    return correct ? tr("正しく答えた数") : tr("間違えて答えた数");
}

QString drillName() {
    return tr("ドリル");
}

QString drillDescription() {
    return tr("文字キーで音名、0から3のキーでTpの指番号を答えます。メニューキーかShift+"
              "F10で設定のメニューを開きます。");
}

QString listeningMarkName() {
    return tr("マイクの入力レベル");
}

} // namespace lirabel::window::accessible
