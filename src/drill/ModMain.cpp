// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/ModMain.h"

#include "core/Captions.h"
#include "drill/AnswerTimes.h"
#include "drill/MissedNotes.h"
#include "drill/QuestionSets.h"
#include "names/PictureIds.h"

#include <cmath>
#include <string>
#include <utility>

namespace lirabel {
namespace {

// a = floor(r * N + 1): a whole number from 1 to N since 0 <= r < 1.
int drawPosition(platform::RandomSource& random, int n) {
    return static_cast<int>(std::floor(random.next() * n + 1.0));
}

} // namespace

void writeProgress(Lirabel& app) {
    app.form.label2.text =
        std::to_string(app.state.currentQuestion) + "/" + std::to_string(app.state.questionCount);
    if (app.state.missed.returning) app.form.label2.text += returningMark;
}

// The caller must have set questionCount first. Slot 0 is never touched, since it stands for the
// blank display and not for a question.
void shuffleOrder(Lirabel& app) {
    auto& order = app.state.questionOrder;
    const int n = app.state.questionCount;
    // Starting from 1..N and only exchanging entries keeps the order a permutation, so each row is
    // asked exactly once per pass however the draws fall.
    for (int i = 1; i <= n; ++i) order[static_cast<std::size_t>(i)] = i;
    auto& random = app.services.random;
    random.seedFromClock();
    for (int i = 0; i < n; ++i) {
        // Both draws may give the same position; the exchange then changes nothing, but its two
        // random numbers are used up all the same.
        const int a = drawPosition(random, n);
        const int b = drawPosition(random, n);
        std::swap(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
    }
}

void buildQuestionSet(Lirabel& app) {
    const QuestionSet set = questionSetFor(app.form.option1Selected(), app.form.option2Selected());
    if (!set.rows.empty()) {
        auto& s = app.state;
        // Must come before shuffleOrder, which takes N from here.
        s.questionCount = static_cast<std::int32_t>(set.rows.size());
        if (app.form.ticked(5)) {
            shuffleOrder(app);
        } else {
            for (int i = 1; i <= s.questionCount; ++i) s.questionOrder[static_cast<std::size_t>(i)] = i;
        }
        // The order counts from 1 and the span from 0, hence the -1. On the treble staff with
        // range 0 the set is list rows 6 to 18, so 13 questions; if questionOrder[1] is 4, slot 1
        // gets set.rows[3], list row 9 with picture 216.
        for (std::size_t i = 1; i <= set.rows.size(); ++i) {
            const QuestionRow& row = set.rows[static_cast<std::size_t>(s.questionOrder[i]) - 1];
            s.table.notePicture[i] = row.notePicture;
            s.table.namePicture[i] = row.namePicture;
            s.table.semitone[i] = row.semitone;
            s.table.letterCode[i] = row.letterCode;
            // Sets without fingerings leave the old column in place; showCurrentQuestion reads it
            // only on the trumpet staff.
            if (set.writesFingering) s.table.fingeringPicture[i] = row.fingeringPicture;
        }
    }
    writeProgress(app);
}

// Position and missed notes are cleared before the build because the build ends by writing the
// progress text, which must read 0/N without the returning mark.
void resetDrill(Lirabel& app) {
    auto& s = app.state;
    auto& f = app.form;
    s.currentQuestion = 0;
    s.correctCount = 0;
    f.label3[0].text = std::to_string(s.correctCount);
    s.wrongCount = 0;
    f.label3[1].text = std::to_string(s.wrongCount);
    f.image3[0].visible = false;
    f.image3[1].visible = false;
    clearMissedNotes(s.missed);
    clearAnswerTiming(s.timing);
    f.answerSummary.reset();
    buildQuestionSet(app);
    // Builds fill slots from 1 up, so slot 0 still holds the blank pictures here.
    f.image1.picture = s.table.notePicture[0];
    f.image4.picture = s.table.fingeringPicture[0];
    disableDrillButtons(app);
}

void disableDrillButtons(Lirabel& app) {
    for (LabelButton b : {LabelButton::back, LabelButton::showNote, LabelButton::showSyllable,
                          LabelButton::playSound, LabelButton::reset})
        setButtonLook(app.form, b, Look::unavailable);
    app.form.label3[6].enabled = false;
    app.form.label3[7].enabled = false;
}

// Only raises buttons to available; a button passed over keeps the look it had.
void refreshRevealButtons(Lirabel& app) {
    if (!app.form.ticked(1)) setButtonLook(app.form, LabelButton::showNote, Look::available);
    if (!app.form.ticked(2) || !app.form.ticked(3))
        setButtonLook(app.form, LabelButton::showSyllable, Look::available);
}

void advanceQuestion(Lirabel& app) {
    auto& s = app.state;
    if (app.form.practice.missedAgain && s.questionCount != 0) {
        // A missed note comes back between two questions of this pass, never two in a row, so the
        // set always moves on; at the end of the set the wrap comes first and the note waits for
        // the new pass.
        const bool mayReturn =
            !s.missed.returning && s.currentQuestion >= 1 && s.currentQuestion < s.questionCount;
        // Called even when nothing may return, because the call also counts the showing that the
        // schedule is measured in. A miss at showing 5 is due at showing 8.
        s.missed.returning = takeDueReturn(s.missed, mayReturn);
        if (s.missed.returning) {
            refreshRevealButtons(app);
            showCurrentQuestion(app);
            if (app.form.practice.answerTimes) startQuestionTiming(s.timing);
            // currentQuestion has not moved: a note returning after question 5 is followed by
            // question 6.
            return;
        }
    }
    // A note that was back when the choice was cleared gives way at the next step.
    s.missed.returning.reset();
    // Also true before any set exists, with both at 0, so each step then tries a build again.
    if (s.currentQuestion == s.questionCount) {
        s.currentQuestion = 0;
        // The pass is over: its times are shown over the staff until the next key.
        if (app.form.practice.answerTimes) app.form.answerSummary = takePassSummary(s.timing);
        buildQuestionSet(app);
    }
    // No set could ever be built for this staff and range: slot 1 holds no question, so stay put.
    if (s.questionCount == 0) return;
    refreshRevealButtons(app);
    // After a wrap this goes from 0 to 1, the first slot of the new build.
    s.currentQuestion += 1;
    showCurrentQuestion(app);
    if (app.form.practice.answerTimes) startQuestionTiming(s.timing);
}

// Changes only the state and the clock; redrawing is left to the caller, who must be at question 1
// or later, since position 0 would become -1.
void stepBackQuestion(Lirabel& app) {
    auto& s = app.state;
    if (s.missed.returning) {
        putBackReturn(s.missed);
    } else {
        s.currentQuestion -= 1;
    }
    // Going back counts as a new showing, so the first answer to it is timed afresh.
    if (app.form.practice.answerTimes) startQuestionTiming(s.timing);
}

void showCurrentQuestion(Lirabel& app) {
    auto& s = app.state;
    auto& f = app.form;
    const QuestionRow row = currentRow(app);
    // Unticked parts fall back to slot 0, which also covers whatever was revealed for the question
    // before.
    f.image1.picture = f.ticked(1) ? row.notePicture : s.table.notePicture[0];
    if (f.ticked(2)) {
        showSyllable(app);
    } else {
        f.image3[0].visible = false;
        f.image3[1].visible = false;
    }
    if (onTrumpetStaff(app))
        f.image4.picture = f.ticked(3) ? row.fingeringPicture : s.table.fingeringPicture[0];
    writeProgress(app);
}

void showSyllable(Lirabel& app) {
    auto& f = app.form;
    const QuestionRow row = currentRow(app);
    // Image3(0) is the lower place and Image3(1) the upper: picture 208 uses the upper, 209 the
    // lower. The other one is hidden, so a syllable left from the previous question cannot stay
    // beside it.
    if (row.notePicture > picture::lastNoteWithUpperSyllable) {
        f.image3[0].visible = true;
        f.image3[1].visible = false;
        f.image3[0].picture = row.namePicture;
    } else {
        f.image3[0].visible = false;
        f.image3[1].visible = true;
        f.image3[1].picture = row.namePicture;
    }
}

void applySyllableButtonRule(Lirabel& app) {
    auto& f = app.form;
    // Check3 being enabled stands for the trumpet staff here, so it must be up to date before this
    // runs.
    const bool trumpet = f.check[3].enabled;
    const bool syllableFixed = f.ticked(2);
    const bool fingeringFixed = f.ticked(3);
    const char* caption = LIRABEL_TRANSLATE_NOOP("Form", "階名を表示");
    Look look = syllableFixed ? Look::unavailable : Look::available;
    if (trumpet) {
        look = syllableFixed && fingeringFixed ? Look::unavailable : Look::available;
        // Equal ticks mean both answers are hidden or both already show; the caption names both
        // either way, and only the look differs. With just the fingering ticked, the syllable
        // caption set above stays.
        if (syllableFixed == fingeringFixed)
            caption = LIRABEL_TRANSLATE_NOOP("Form", "階名＆Tp指");
        else if (syllableFixed)
            caption = LIRABEL_TRANSLATE_NOOP("Form", "Tp指番号");
    }
    f.label8[1].text = caption;
    setButtonLook(f, LabelButton::showSyllable, look);
}

} // namespace lirabel
