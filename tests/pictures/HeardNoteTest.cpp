// SPDX-License-Identifier: GPL-3.0-or-later
// The played note drawn grey beside the asked one: spelled on the clef, placed at its step, with
// its ledger lines on the staff's rows, and nothing of it outside its own columns.

#include "pictures/HeardNote.h"
#include "Ink.h"
#include "pictures/Pictures.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace lirabel::pictures {
namespace {

using namespace test;

int stepRow(int step) {
    return 200 - 10 * step;
}

struct Spelling {
    int midi;
    Clef clef;
    bool preferFlat;
    std::optional<NoteGlyph> want;
};

TEST(HeardNoteSpelling, NaturalsSharpsAndFlatsOnEitherClef) {
    const std::vector<Spelling> table = {
        {64, Clef::treble, false, NoteGlyph{0, Accidental::Natural}},  // E4, the bottom line
        {64, Clef::treble, true, NoteGlyph{0, Accidental::Natural}},   // a natural stays one
        {66, Clef::treble, false, NoteGlyph{1, Accidental::Sharp}},    // F#4
        {66, Clef::treble, true, NoteGlyph{2, Accidental::Flat}},      // Gb4
        {60, Clef::treble, false, NoteGlyph{-2, Accidental::Natural}}, // C4 on the first ledger line
        {70, Clef::treble, true, NoteGlyph{4, Accidental::Flat}},      // Bb4 on the middle line
        {70, Clef::treble, false, NoteGlyph{3, Accidental::Sharp}},    // A#4
        {72, Clef::treble, false, NoteGlyph{5, Accidental::Natural}},  // C5: the octave is kept
        {52, Clef::treble, false, NoteGlyph{-7, Accidental::Natural}}, // E3, the lowest step
        {51, Clef::treble, true, NoteGlyph{-7, Accidental::Flat}},     // Eb3
        {51, Clef::treble, false, std::nullopt},                       // D#3 lies below it
        {96, Clef::treble, false, NoteGlyph{19, Accidental::Natural}}, // C7, the highest step
        {97, Clef::treble, true, std::nullopt},                        // Db7 lies above it
        {43, Clef::bass, false, NoteGlyph{0, Accidental::Natural}},    // G2, the bass bottom line
        {60, Clef::bass, false, NoteGlyph{10, Accidental::Natural}},   // C4 above the bass staff
        {42, Clef::bass, false, NoteGlyph{-1, Accidental::Sharp}},     // F#2
        {0, Clef::treble, false, std::nullopt},
        {-5, Clef::bass, true, std::nullopt},
        {127, Clef::bass, false, std::nullopt},
    };
    for (const Spelling& s : table) {
        SCOPED_TRACE(testing::Message() << s.midi << (s.clef == Clef::bass ? " bass" : " treble")
                                        << (s.preferFlat ? " flat" : " sharp"));
        const auto got = spellWritten(s.midi, s.clef, s.preferFlat);
        ASSERT_EQ(got.has_value(), s.want.has_value());
        if (!got) continue;
        EXPECT_EQ(got->step, s.want->step);
        EXPECT_EQ(got->accidental, s.want->accidental);
    }
}

// An asked note's picture with the played note painted over it, as the window shows it.
QImage withHeard(int askedId, const NoteGlyph& heard, qreal ratio) {
    QImage image = picture(askedId, ratio).copy();
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    paintHeardNote(painter, heard);
    return image;
}

bool isHeardInk(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == heardInk;
}

// Every step the staff can show, with each accidental, over the empty staff.
std::vector<NoteGlyph> everyHeardNote() {
    std::vector<NoteGlyph> notes;
    for (int step = -7; step <= 19; ++step)
        for (Accidental a : {Accidental::Natural, Accidental::Sharp, Accidental::Flat})
            notes.push_back({step, a});
    return notes;
}

TEST(HeardNotePainting, StaysInItsColumnsAtEveryRatio) {
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const QImage staff = picture(101, ratio);
        // The area in device pixels, widened by the one device pixel that smoothing may touch.
        const QRect area = heardNoteArea();
        const QRect inDevice(
            int(std::floor(area.left() * ratio)) - 1, int(std::floor(area.top() * ratio)) - 1,
            int(std::ceil(area.width() * ratio)) + 2, int(std::ceil(area.height() * ratio)) + 2);
        for (const NoteGlyph& note : everyHeardNote()) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " step " << note.step << " accidental "
                                            << int(note.accidental));
            const QImage shown = withHeard(101, note, ratio);
            int changed = 0;
            for (int y = 0; y < staff.height(); ++y)
                for (int x = 0; x < staff.width(); ++x) {
                    if (shown.pixel(x, y) == staff.pixel(x, y)) continue;
                    ASSERT_TRUE(inDevice.contains(x, y)) << "drawn at " << x << "," << y;
                    ++changed;
                }
            EXPECT_GT(changed, 0);
        }
    }
}

TEST(HeardNotePainting, LeavesEveryAskedNoteUntouched) {
    // Right of column 64 no asked head reaches; its ledger lines may, and stay drawn.
    for (int asked : catalogueIds()) {
        if (!noteGlyph(asked)) continue;
        SCOPED_TRACE(asked);
        const QImage plain = picture(asked, 1.0);
        const QImage shown = withHeard(asked, {noteGlyph(asked)->step, Accidental::Sharp}, 1.0);
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x <= 64; ++x) ASSERT_EQ(shown.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
    }
}

TEST(HeardNotePainting, HeadSitsOnItsStepAndAccidentalBeforeIt) {
    for (const NoteGlyph& note : everyHeardNote()) {
        SCOPED_TRACE(testing::Message() << "step " << note.step << " accidental " << int(note.accidental));
        const QImage shown = withHeard(101, note, 1.0);
        const int row = stepRow(note.step);
        // The head's own columns: its exact colour right at the step's row, and grey ink no more
        // than a cue head's half height above or below it.
        const auto head = boundsIn(shown, box(84, 0, 98, 289), [&](const QImage& im, int x, int y) {
            return std::abs(y - row) <= 8 && isHeardInk(im, x, y);
        });
        ASSERT_TRUE(head);
        EXPECT_TRUE(isHeardInk(shown, 90, row));
        EXPECT_GE(head->top(), row - 7);
        EXPECT_LE(head->bottom(), row + 7);
        EXPECT_NEAR((head->top() + head->bottom()) / 2.0, row + 0.5, 1.0);
        // The accidental's columns, left of the head's ledger line.
        const bool accidental =
            anyIn(shown, box(66, row - 22, 76, row + 22), [](const QImage& im, int x, int y) {
                const QColor c = im.pixelColor(x, y);
                return c.red() == c.green() && c.green() == c.blue() && c.red() > 60 && c.red() < 200 &&
                       qGray(picture(101).pixel(x, y)) > 200;
            });
        EXPECT_EQ(accidental, note.accidental != Accidental::Natural);
    }
}

TEST(HeardNotePainting, LedgerLinesLieOnTheStaffRowsCrisply) {
    struct Case {
        int step;
        std::vector<int> ledgerRows; // centre rows
    };
    const std::vector<Case> table = {
        {-7, {220, 240, 260}}, {-2, {220}}, {-1, {}}, {4, {}}, {9, {}}, {10, {100}}, {13, {100, 80}},
    };
    for (qreal ratio : {1.0, 2.0, 3.0}) {
        for (const Case& c : table) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " step " << c.step);
            const QImage shown = withHeard(101, {c.step, Accidental::Natural}, ratio);
            const QImage staff = picture(101, ratio);
            // Column 79 lies under the ledger lines and left of the head.
            const int x = int(79 * ratio);
            std::vector<int> rows;
            for (int y = 0; y < shown.height(); ++y)
                if (shown.pixel(x, y) != staff.pixel(x, y)) rows.push_back(y);
            std::vector<int> want;
            for (int centre : c.ledgerRows)
                for (int y = int((centre - 1) * ratio); y < int((centre + 2) * ratio); ++y) want.push_back(y);
            std::sort(want.begin(), want.end());
            EXPECT_EQ(rows, want);
            for (int y : rows) EXPECT_TRUE(isHeardInk(shown, x, y)) << "row " << y << " is blended";
        }
    }
}

} // namespace
} // namespace lirabel::pictures
