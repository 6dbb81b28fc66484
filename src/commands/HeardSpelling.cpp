// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/HeardSpelling.h"

#include "listen/Transposition.h"
#include "names/PictureIds.h"

namespace lirabel {
namespace {

// The pitch class of each letter's natural, A to G.
constexpr int naturalOf[7] = {9, 11, 0, 2, 4, 5, 7};

// Whether the asked note is written with a flat: its letter's natural lies a semitone above it.
bool askedWithFlat(const Lirabel& app) {
    const QuestionRow row = currentRow(app);
    const int letter = row.letterCode - 'A';
    if (letter < 0 || letter >= 7) return false;
    const int written = listen::writtenFromSounding(60 + row.semitone, app.form.option1Selected());
    return (naturalOf[letter] - written % 12 + 12) % 12 == 1;
}

} // namespace

std::optional<HeardSpelling> heardSpelling(const Lirabel& app) {
    const Form& f = app.form;
    if (!f.heardHead || !f.image1.visible) return std::nullopt;
    return HeardSpelling{*f.heardHead, f.image2.picture == picture::bassClef, askedWithFlat(app)};
}

} // namespace lirabel
