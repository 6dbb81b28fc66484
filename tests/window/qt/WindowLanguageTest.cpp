// SPDX-License-Identifier: GPL-3.0-or-later
// The window's language: Japanese unless English was chosen, whatever the desktop's locale (ctest
// runs this binary under LANG=C, ja_JP.UTF-8 and en_US.UTF-8), switched at once from the menu,
// and every caption of both languages inside its place at 1x.
#include "WindowTestSupport.h"

#include "core/Languages.h"
#include "drill/ModMain.h"
#include "options/ListenChoices.h"
#include "options/PracticeChoices.h"
#include "options/StartupShutdown.h"
#include "window/qt/AccessibleTexts.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace lirabel::test {
namespace {

struct Caption {
    const char* control;
    const char* japanese;
    const char* english;
};

// Every caption of the window as it first shows, on the treble staff.
constexpr Caption captions[] = {
    {"Frame1", "譜表", "Staff"},
    {"Frame2", "範囲", "Ledger lines"},
    {"Option1(0)", "ピアノ・ト音記号", "Treble clef"},
    {"Option1(1)", "ピアノ・ヘ音記号", "Bass clef"},
    {"Option1(2)", "B♭トランペット", "B♭ trumpet"},
    {"Option1(3)", "二巻信号ラッパ", "2-turn bugle"},
    {"Option1(4)", "フルート", "Flute"},
    {"Option2(0)", "加線ひとつ", "1 ledger"},
    {"Option2(1)", "加線ふたつ", "2 ledgers"},
    {"Option2(2)", "加線みっつ", "3 ledgers"},
    {"Option2(3)", "上5線(フルート)", "C4–C7 (flute)"},
    {"Check1", "音符表示固定", "Always note"},
    {"Check2", "階名表示固定", "Always sol-fa"},
    {"Check3", "Tpの指番号表示固定", "Always valves"},
    {"Check4", "音を鳴らす固定", "Auto-play"},
    {"Check5", "シャッフルする", "Shuffle"},
    {"Label4(1)", "←", "←"},
    {"Label5(1)", "→", "→"},
    {"Label6(1)", "リセット", "Reset"},
    {"Label6(2)", "(Esc)", "(Esc)"},
    {"Label7(1)", "音符を表示", "Show note"},
    {"Label7(2)", "(↑)", "(↑)"},
    {"Label8(1)", "階名を表示", "Show sol-fa"},
    {"Label8(2)", "(↓)", "(↓)"},
    {"Label9(1)", "音を鳴らす", "Play note"},
    {"Label9(2)", "(Space)", "(Space)"},
    {"Label3(6)", "C ～ B : 音階入力", "C – B: note names"},
    {"Label3(7)", "0 ～ 3 : Tp指番号入力", "0 – 3: trumpet valves"},
};

QString shownText(QWidget& w) {
    if (auto* label = qobject_cast<QLabel*>(&w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&w)) return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(&w)) return box->title();
    throw std::runtime_error("not a captioned control");
}

void expectCaptions(WindowRun& run, bool english) {
    for (const Caption& c : captions)
        EXPECT_EQ(shownText(run.child<QWidget>(c.control)).toStdString(), english ? c.english : c.japanese)
            << c.control;
    EXPECT_EQ(run.w().windowTitle(), QStringLiteral("リラベル"));
}

// A loaded window on a settings file that may name a language.
struct LanguageRun : WindowRun {
    explicit LanguageRun(const char* stored = nullptr) : WindowRun(false) {
        if (stored) t.profile.set("Display", "Language", stored);
        t.load();
        settle();
    }
    // The language change reaches the widgets as a posted event.
    void settle() {
        w().syncFromModel();
        QCoreApplication::sendPostedEvents();
    }
    QImage shot() { return w().grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void choose(const char* action) {
        QMenu* menu = w().showListenMenu(w().mapToGlobal(QPoint(400, 300)));
        auto* item = menu->findChild<QAction*>(QString::fromUtf8(action));
        ASSERT_NE(item, nullptr) << action;
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        menu->close();
        settle();
    }
};

TEST(WindowLanguage, WithNoChoiceStoredTheWindowIsJapaneseWhateverTheLocale) {
    // The pin of ctest's run took: the locale is the one named, not the default C.
    const char* lang = std::getenv("LANG");
    ASSERT_NE(lang, nullptr);
    const std::string pinned(lang);
    const std::string system = QLocale::system().name().toStdString();
    if (pinned.rfind("ja_JP", 0) == 0) {
        EXPECT_EQ(system, "ja_JP");
    } else if (pinned.rfind("en_US", 0) == 0) {
        EXPECT_EQ(system, "en_US");
    }

    LanguageRun run;
    expectCaptions(run, false);
    // The trumpet's captions of the show-syllable button too.
    run.form().selectOption1(2);
    run.settle();
    EXPECT_EQ(run.child<QLabel>("Label8(1)").text(), QStringLiteral("階名＆Tp指"));
}

TEST(WindowLanguage, StoredEnglishShowsTheEnglishWindowAndItsMenu) {
    for (const char* stored : {"en", " EN\t"}) {
        LanguageRun run(stored);
        expectCaptions(run, true);

        // The captions the model sets later arrive translated too.
        run.form().selectOption1(2);
        run.settle();
        EXPECT_EQ(run.child<QLabel>("Label8(1)").text(), QStringLiteral("Show both"));
        run.form().setCheck(2, 1);
        run.settle();
        EXPECT_EQ(run.child<QLabel>("Label8(1)").text(), QStringLiteral("Show valves"));

        // A greyed item's reason is kept in the model as the window's own words and shown in English.
        setListenDeviceAvailable(run.t.app, HeardSource::midiKeyboard, false, "MIDIシーケンサーがありません");
        QMenu* menu = run.w().showListenMenu(QPoint(0, 0));
        const auto text = [menu](const char* name) {
            auto* action = menu->findChild<QAction*>(QString::fromUtf8(name));
            return action ? action->text().toStdString() : std::string("(none)");
        };
        EXPECT_EQ(text("midiKeyboard"), "Answer on a MIDI keyboard (no MIDI sequencer)");
        EXPECT_EQ(text("microphone"), "Answer by playing (microphone)");
        EXPECT_EQ(text("language_ja"), "日本語");
        EXPECT_EQ(text("language_en"), "English");
        EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("language_en"))->isChecked());
        menu->close();
    }
}

TEST(WindowLanguage, ChoosingInTheMenuSwitchesAtOnceAndBackToTheSameWindow) {
    LanguageRun run;
    const QImage japanese = run.shot();
    run.choose("language_en");
    expectCaptions(run, true);
    EXPECT_NE(run.shot(), japanese);

    run.choose("language_ja");
    expectCaptions(run, false);
    EXPECT_EQ(run.shot(), japanese) << "every pixel of the Japanese window again";

    formUnload(run.t.app);
    EXPECT_EQ(run.t.profile.readString("Display", "Language", ""), "ja");
}

// Where a caption's pixels lie in the window, and the room its place gives them.
struct Ink {
    std::string control;
    QString text;
    QRect ink;   // in window coordinates: the drawn pixels' columns, the font's line height
    QRect place; // the room for the text, in window coordinates
};

// The pixels of `text` laid out in a box of its advance width placed as the control places it.
QRect inkIn(const QFontMetrics& fm, const QString& text, Qt::Alignment align, QRect room) {
    const QRect box =
        QStyle::alignedRect(Qt::LeftToRight, align, QSize(fm.horizontalAdvance(text), fm.height()), room);
    const QRect tight = fm.tightBoundingRect(text);
    return QRect(box.left() + tight.left(), box.top(), tight.width(), box.height());
}

std::vector<Ink> captionInks(WindowRun& run) {
    std::vector<Ink> inks;
    for (const Caption& c : captions) {
        auto& w = run.child<QWidget>(c.control);
        const QString text = shownText(w);
        const QFontMetrics fm = w.fontMetrics();
        QRect ink, place;
        if (auto* label = qobject_cast<QLabel*>(&w)) {
            place = label->contentsRect();
            ink = inkIn(fm, text, label->alignment(), place);
        } else if (qobject_cast<QAbstractButton*>(&w)) {
            // The text starts where the style lays out the contents and may run to the right edge.
            QStyleOptionButton option;
            option.initFrom(&w);
            option.text = text;
            const bool radio = qobject_cast<QRadioButton*>(&w) != nullptr;
            const QRect contents = w.style()->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, &w);
            const QRect indicator = w.style()->subElementRect(
                radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, &w);
            ink = inkIn(fm, text, Qt::AlignLeft | Qt::AlignVCenter, contents);
            place = QRect(QPoint(indicator.right() + 1, 0), QPoint(w.width() - 1, w.height() - 1));
        } else {
            // The frame's title breaks its top edge, two pixels in from x = 8, up to its right end.
            place = QRect(8, 0, w.width() - 10, fm.height());
            ink = inkIn(fm, text, Qt::AlignLeft | Qt::AlignTop, place.adjusted(2, 0, 0, 0));
        }
        const QPoint origin = w.mapTo(&run.w(), QPoint(0, 0));
        inks.push_back({c.control, text, ink.translated(origin), place.translated(origin)});
    }
    return inks;
}

void expectInksFit(WindowRun& run, const char* language, const char* state) {
    const std::vector<Ink> inks = captionInks(run);
    for (const Ink& i : inks) {
        // The table of widths against places, for whoever chooses a new caption.
        std::printf("%-3s %-14s %-12s %-28s %3d px from x %3d, its place x %3d to %3d (%d px to spare)\n",
                    language, state, i.control.c_str(), i.text.toStdString().c_str(), i.ink.width(),
                    i.ink.left(), i.place.left(), i.place.right(), i.place.right() - i.ink.right());
        EXPECT_TRUE(i.place.contains(i.ink))
            << language << ' ' << state << ": \"" << i.text.toStdString() << "\" of " << i.control
            << " needs " << i.ink.width() << "x" << i.ink.height() << " px, its place is " << i.place.width()
            << "x" << i.place.height();
    }
    for (std::size_t a = 0; a < inks.size(); ++a)
        for (std::size_t b = a + 1; b < inks.size(); ++b)
            EXPECT_FALSE(inks[a].ink.intersects(inks[b].ink))
                << language << ' ' << state << ": \"" << inks[a].text.toStdString() << "\" of "
                << inks[a].control << " runs into \"" << inks[b].text.toStdString() << "\" of "
                << inks[b].control;
}

TEST(WindowLanguage, EveryCaptionOfBothLanguagesFitsItsPlaceAtOneTimes) {
    for (const WindowLanguage& l : windowLanguages) {
        const std::string code(l.code);
        const char* language = code.c_str();
        LanguageRun run(language);
        ASSERT_EQ(run.w().devicePixelRatioF(), 1.0);
        expectInksFit(run, language, "treble");
        // The show-syllable button's other captions, on the trumpet staff.
        run.form().selectOption1(2);
        run.settle();
        expectInksFit(run, language, "trumpet");
        run.form().setCheck(2, 1);
        run.settle();
        expectInksFit(run, language, "trumpet+syll");
    }
}

// Where an English caption is cut short for its place, a screen reader names the control by the
// whole words and the tooltip shows them; the Japanese captions are whole, so nothing changes there.
TEST(WindowLanguage, ShortenedCaptionsCarryTheirWholeWordsAsNameAndTooltip) {
    struct Whole {
        const char* control;
        const char* words;
    };
    constexpr Whole shortened[] = {
        {"Option1(3)", "Two-turn signal bugle"},
        {"Option2(0)", "Up to one ledger line"},
        {"Option2(3)", "Flute range: middle C up to C7, five ledger lines above the staff"},
        {"Check1", "Always show the note"},
        {"Check2", "Always show the sol-fa syllable"},
        {"Check3", "Always show the trumpet valves"},
    };
    const auto accessibleName = [](QWidget& w) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&w);
        return a ? a->text(QAccessible::Name).toStdString() : std::string("(none)");
    };
    LanguageRun english("en");
    for (const Whole& c : shortened) {
        auto& w = english.child<QWidget>(c.control);
        EXPECT_EQ(w.toolTip().toStdString(), c.words) << c.control;
        EXPECT_EQ(accessibleName(w), c.words) << c.control;
    }
    // A caption that says it all keeps it as its name, with no tooltip.
    EXPECT_EQ(english.child<QWidget>("Check5").toolTip(), QString());
    EXPECT_EQ(accessibleName(english.child<QWidget>("Check5")), "Shuffle");
    auto& syllable = english.child<QLabel>("Label8(0)");
    english.w().syncFromModel();
    EXPECT_EQ(accessibleName(syllable), "Show the sol-fa syllable");
    english.form().selectOption1(2);
    english.settle();
    EXPECT_EQ(english.child<QLabel>("Label8(1)").text(), QStringLiteral("Show both"));
    EXPECT_EQ(accessibleName(syllable), "Show the sol-fa syllable and the valves");
    EXPECT_EQ(accessibleName(english.child<QLabel>("Label9(0)")), "Play note");
    // The label buttons let the mouse through: the window shows the tooltip of the one under it.
    const auto tooltipAt = [&english](QPoint at) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, at, english.w().mapToGlobal(at));
        QCoreApplication::sendEvent(&english.w(), &help);
        QCoreApplication::processEvents(); // a tip that was hidden goes now
        return QToolTip::text().toStdString();
    };
    EXPECT_EQ(tooltipAt(QPoint(236, 350)), "Show the sol-fa syllable and the valves");
    EXPECT_EQ(tooltipAt(QPoint(330, 350)), "") << "Play note says it all";

    // Back in Japanese every control is named by its caption again, and none has a tooltip.
    english.choose("language_ja");
    for (const Caption& c : captions) {
        auto& w = english.child<QWidget>(c.control);
        EXPECT_EQ(w.toolTip(), QString()) << c.control;
        if (qobject_cast<QAbstractButton*>(&w)) {
            EXPECT_EQ(accessibleName(w), c.japanese) << c.control;
        }
    }
    EXPECT_EQ(accessibleName(syllable), "階名＆Tp指");
    EXPECT_EQ(tooltipAt(QPoint(236, 350)), "");
}

// The check itself: a caption a letter too long, or one that runs into its neighbour, is caught.
TEST(WindowLanguage, TheFitCheckCatchesAClippedOrOverlappingCaption) {
    LanguageRun run("en");
    auto& shuffle = run.child<QCheckBox>("Check5");
    const auto clipped = [&] {
        for (const Ink& i : captionInks(run))
            if (i.control == "Check5") return !i.place.contains(i.ink);
        return false;
    };
    EXPECT_FALSE(clipped());
    shuffle.setText(QStringLiteral("Shuffle the questions every time"));
    EXPECT_TRUE(clipped());

    shuffle.setText(QStringLiteral("Shuffle"));
    run.child<QCheckBox>("Check1").move(20, 412);
    bool overlap = false;
    const std::vector<Ink> inks = captionInks(run);
    for (std::size_t a = 0; a < inks.size(); ++a)
        for (std::size_t b = a + 1; b < inks.size(); ++b) overlap |= inks[a].ink.intersects(inks[b].ink);
    EXPECT_TRUE(overlap);
}

// Missed notes again in either language: the menu item, and the progress of a returning note
// read out with words where the window shows its mark.
TEST(WindowLanguage, MissedNotesAgainIsNamedAndReadOutInEitherLanguage) {
    struct Case {
        const char* stored;
        const char* item;
        const char* progress;
    };
    const Case cases[] = {
        {nullptr, "間違えた音をもう一度", "進み具合 全13問中3問目、間違えた音をもう一度"},
        {"en", "Missed notes again", "Progress: question 3 of 13, a missed note again"},
    };
    for (const Case& c : cases) {
        LanguageRun run(c.stored);
        QMenu* menu = run.w().showListenMenu(run.w().mapToGlobal(QPoint(400, 300)));
        auto* item = menu->findChild<QAction*>(QStringLiteral("missedAgain"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text().toStdString(), c.item);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_FALSE(item->isChecked());
        item->trigger();
        menu->close();
        EXPECT_TRUE(run.t.app.form.practice.missedAgain);
        Form f;
        f.label2.text = std::string("3/13") + returningMark;
        EXPECT_EQ(window::accessible::progressName(f).toStdString(), c.progress);
    }
}

} // namespace
} // namespace lirabel::test

namespace lirabel::test {
namespace {

// Answer times in either language: the menu item, and the pass's times over the staff at a wrap,
// named for a screen reader with the same times, until the model takes them away.
TEST(WindowLanguage, AnswerTimesAreNamedAndReadOutInEitherLanguage) {
    struct Case {
        const char* stored;
        const char* item;
        const char* opening;
        const char* median;
        const char* slowest;
    };
    const Case cases[] = {
        {nullptr, "解答時間", "解答時間 中央 ", "700ミリ秒", "1500ミリ秒"},
        {"en", "Answer times", "Answer times: middle ", "700 ms", "1500 ms"},
    };
    for (const Case& c : cases) {
        LanguageRun run(c.stored);
        QMenu* menu = run.w().showListenMenu(run.w().mapToGlobal(QPoint(400, 300)));
        auto* item = menu->findChild<QAction*>(QStringLiteral("answerTimes"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text().toStdString(), c.item);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_FALSE(item->isChecked());
        item->trigger();
        menu->close();
        EXPECT_TRUE(run.t.app.form.practice.answerTimes);

        auto* mark = run.w().findChild<QWidget*>(QStringLiteral("AnswerTimesMark"));
        ASSERT_NE(mark, nullptr);
        run.settle();
        EXPECT_FALSE(mark->isVisible());
        QuestionRow c4 = rowOf(run.t.app.state.table, 1);
        c4.notePicture = 205;
        run.t.app.form.answerSummary = AnswerSummary{{c4, 700}, {{c4, 1500}, {c4, 900}}};
        run.settle();
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->geometry(), run.child<QLabel>("Image1").geometry());
        const std::string said = mark->accessibleDescription().toStdString();
        EXPECT_EQ(said.rfind(c.opening, 0), 0u) << said;
        EXPECT_NE(said.find(c.median), std::string::npos) << said;
        EXPECT_NE(said.find(c.slowest), std::string::npos) << said;
        run.t.app.form.answerSummary.reset();
        run.settle();
        EXPECT_FALSE(mark->isVisible());
    }
}

} // namespace
} // namespace lirabel::test
