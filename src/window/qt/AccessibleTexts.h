// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Form.h"

#include <QString>

// What a screen reader hears of the window's controls, worded from the form model and in the
// window's language. The staff is described by what it shows, never by the name of its note: the
// place of the note, its ledger lines and its accidental, and the syllable and the fingering only
// while their pictures show.

namespace lirabel::window::accessible {

// The place of a staff step: lines and spaces counted from the bottom of the staff, and ledger
// lines and the spaces between them counted away from it ("下第2線", "上第1間").
QString stepPlace(int step);

QString staffName();
QString staffDescription(const Form& form);
QString clefName();
QString clefDescription(const Form& form);

// `caption`: what the button's caption label shows.
QString buttonName(LabelButton button, const QString& caption);
QString buttonDescription(LabelButton button);

QString lampName(Lamp lamp);
QString lampState(bool lit);

QString progressName(const Form& form);
QString correctCountName(const Form& form);
QString wrongCountName(const Form& form);
QString countDescription(bool correct);

QString drillName();
QString drillDescription();
QString listeningMarkName();

} // namespace lirabel::window::accessible
