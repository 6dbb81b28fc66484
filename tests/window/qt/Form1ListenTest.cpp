// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu of answering by playing, and the MIDI keyboard as the window listens to it: a
// notifier on its descriptor, each press judged as a window event of its own.
#include "WindowTestSupport.h"

#include "names/PictureIds.h"
#include "pictures/HeardNote.h"
#include "pictures/Pictures.h"
#include "platform/input/MidiKeyboard.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <vector>

namespace lirabel::test {
namespace {

using platform::KeyboardNote;
using platform::KeyboardStatus;

// A keyboard behind a pipe: every note queued writes a byte, as the sequencer's descriptor turns
// readable when events wait; drain empties both.
class PipeKeyboard final : public platform::MidiKeyboard {
public:
    explicit PipeKeyboard(KeyboardStatus status, int* opened = nullptr) : status_(status) {
        if (opened) ++*opened;
        if (::pipe2(fds_, O_NONBLOCK) != 0) throw std::runtime_error("pipe");
    }
    ~PipeKeyboard() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
        if (live) *live = nullptr;
    }
    KeyboardStatus status() const override { return status_; }
    int pollDescriptor() const override { return status_ == KeyboardStatus::ready ? fds_[0] : -1; }
    void drain(const std::function<void(const KeyboardNote&)>& onNote) override {
        char buffer[64];
        while (::read(fds_[0], buffer, sizeof buffer) > 0) {
        }
        while (!queued_.empty()) {
            const KeyboardNote n = queued_.front();
            queued_.pop_front();
            onNote(n);
        }
    }
    void send(std::initializer_list<KeyboardNote> notes) {
        for (const KeyboardNote& n : notes) queued_.push_back(n);
        if (::write(fds_[1], "x", 1) != 1) throw std::runtime_error("write");
    }
    PipeKeyboard** live = nullptr;

private:
    KeyboardStatus status_;
    int fds_[2]{-1, -1};
    std::deque<KeyboardNote> queued_;
};

QAction& actionIn(QMenu& menu, const char* name) {
    for (QAction* a : menu.actions())
        if (a->objectName() == QString::fromUtf8(name)) return *a;
    throw std::runtime_error(std::string("no action ") + name);
}

QMenu* openMenus(window::Form1& w) {
    QMenu* found = nullptr;
    for (QMenu* m : w.findChildren<QMenu*>(QStringLiteral("listenMenu")))
        if (m->isVisible()) found = m;
    return found;
}

void rightClick(WindowRun& run, const char* child) {
    QWidget& widget = run.child<QWidget>(child);
    const QPoint at = widget.mapTo(&run.w(), widget.rect().center());
    QTest::mouseClick(run.w().windowHandle(), Qt::RightButton, {}, at);
}

TEST(ListenMenu, OpensOnTheStaffAndTheClefButNotOnALabelButton) {
    struct Case {
        const char* child;
        bool opens;
    };
    for (const Case c : {Case{"Image1", true}, Case{"Image2", true}, Case{"Label5(0)", false},
                         Case{"Label9(1)", false}, Case{"Check1", false}}) {
        WindowRun run(true);
        run.tap(Qt::Key_Right);
        const int question = run.t.app.state.currentQuestion;
        rightClick(run, c.child);
        QMenu* menu = openMenus(run.w());
        EXPECT_EQ(menu != nullptr, c.opens) << c.child;
        if (menu) menu->close();
        EXPECT_EQ(run.t.app.state.currentQuestion, question) << c.child;
    }
}

// A device that cannot be used shows its reason. Ticked, the item stays clickable (listening is a
// choice the user can always take back) and the kept tick is not rewritten; only an unticked item
// is greyed.
TEST(ListenMenu, ADeviceThatCannotBeUsedShowsItsReasonAndOnlyATickedOneStaysClickable) {
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "not ticked");
        WindowRun run(false);
        run.t.profile.set("Listen", "MidiKeyboard", ticked ? "1" : "0");
        run.t.profile.writes.clear();
        run.t.load();
        run.w().attachMidiKeyboard(
            [] { return std::make_unique<PipeKeyboard>(KeyboardStatus::noSequencer); });
        QMenu* menu = run.w().showListenMenu(QPoint(10, 10));
        QAction& midi = actionIn(*menu, "midiKeyboard");
        EXPECT_EQ(midi.isEnabled(), ticked);
        EXPECT_EQ(midi.isChecked(), ticked);
        EXPECT_TRUE(midi.text().contains(QStringLiteral("MIDIシーケンサーがありません")));
        menu->close();
        run.w().close();
        EXPECT_EQ(run.t.profile.readString("Listen", "MidiKeyboard", ""), ticked ? "1" : "0");
        ASSERT_FALSE(run.t.profile.writes.empty()) << "the drill's keys are saved";
        EXPECT_TRUE(std::none_of(run.t.profile.writes.begin(), run.t.profile.writes.end(),
                                 [](const std::string& w) { return w.rfind("Listen/", 0) == 0; }));
    }
}

TEST(ListenMenu, ATickedDeviceThatCannotBeUsedIsClearedWithAClick) {
    WindowRun run(false);
    run.t.profile.set("Listen", "MidiKeyboard", "1");
    run.t.load();
    int opened = 0;
    run.w().attachMidiKeyboard([&] {
        ++opened;
        return std::make_unique<PipeKeyboard>(KeyboardStatus::openFailed);
    });
    QMenu* menu = run.w().showListenMenu(QPoint(10, 10));
    QAction& midi = actionIn(*menu, "midiKeyboard");
    ASSERT_TRUE(midi.isEnabled());
    midi.trigger();
    menu->close();
    EXPECT_FALSE(run.t.app.form.listen.midiKeyboard.ticked);
    const int tries = opened;
    menu = run.w().showListenMenu(QPoint(10, 10));
    QAction& again = actionIn(*menu, "midiKeyboard");
    EXPECT_FALSE(again.isChecked());
    EXPECT_FALSE(again.isEnabled()) << "unticked and still unusable: greyed";
    EXPECT_TRUE(again.text().contains(QStringLiteral("MIDIシーケンサーを開けません")));
    menu->close();
    EXPECT_EQ(opened, tries + 1) << "only the menu's probe asks the sequencer";
    run.w().close();
    EXPECT_EQ(run.t.profile.readString("Listen", "MidiKeyboard", ""), "0");
}

TEST(ListenMenu, TheKeyboardIsOpenOnlyWhileTickedAndItsNotesAreJudged) {
    WindowRun run(true);
    int opened = 0;
    PipeKeyboard* live = nullptr;
    run.w().attachMidiKeyboard([&] {
        auto k = std::make_unique<PipeKeyboard>(KeyboardStatus::ready, &opened);
        live = k.get();
        k->live = &live;
        return k;
    });
    EXPECT_EQ(opened, 0) << "untouched while unticked and the menu never shown";

    QMenu* menu = run.w().showListenMenu(QPoint(10, 10));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(live, nullptr) << "asked whether it can be used, not kept while unticked";
    QAction& midi = actionIn(*menu, "midiKeyboard");
    ASSERT_TRUE(midi.isEnabled());
    midi.trigger();
    menu->close();
    ASSERT_NE(live, nullptr);

    run.tap(Qt::Key_Right); // A3, written as it sounds on the treble staff
    ASSERT_EQ(run.t.app.state.currentQuestion, 1);
    // The fake platform's pump runs no Qt events, so each note's release comes in the same drain
    // (its state is kept at once, before the queued judgement runs).
    live->send({{KeyboardNote::Kind::pressed, 57, 0},
                {KeyboardNote::Kind::pressed, 57, 0},
                {KeyboardNote::Kind::released, 57, 0}});
    QTest::qWait(50);
    EXPECT_EQ(run.t.app.state.correctCount, 1) << "a press of a key already down is one note";
    EXPECT_EQ(run.t.app.state.currentQuestion, 2);
    EXPECT_EQ(run.child<QLabel>("Label3(0)").text(), QStringLiteral("1"));
    live->send({{KeyboardNote::Kind::pressed, 50, 0}, {KeyboardNote::Kind::released, 50, 0}});
    QTest::qWait(50);
    EXPECT_EQ(run.t.app.state.wrongCount, 1);
    EXPECT_EQ(run.t.app.state.currentQuestion, 2);

    menu = run.w().showListenMenu(QPoint(10, 10));
    actionIn(*menu, "midiKeyboard").trigger();
    menu->close();
    EXPECT_EQ(live, nullptr) << "closed with its tick";
}

// The staff as the window shows it, grabbed whole so that what lies over the staff picture counts,
// against the catalogue picture it shows, inside the picture's border.
struct StaffShown {
    int differing = 0;         // pixels that are not the catalogue's
    int differingOutside = 0;  // ... of them outside the played note's columns
    std::optional<QRect> grey; // where the played note's own colour lies
    QImage staff;              // the staff's place in the window
};

StaffShown compareStaff(WindowRun& run) {
    run.w().syncFromModel();
    const QImage window = run.w().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = run.child<QLabel>("Image1").pos();
    const QImage picture =
        pictures::picture(run.form().image1.picture, 1.0).convertToFormat(QImage::Format_RGB32);
    StaffShown shown;
    shown.staff = window.copy(QRect(origin, picture.size()));
    for (int y = 1; y < picture.height() - 1; ++y)
        for (int x = 1; x < picture.width() - 1; ++x) {
            const QRgb pixel = window.pixel(origin + QPoint(x, y));
            if (QColor(pixel) == pictures::heardInk)
                shown.grey = shown.grey ? shown.grey->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
            if (pixel == picture.pixel(x, y)) continue;
            ++shown.differing;
            if (!pictures::heardNoteArea().contains(x, y)) ++shown.differingOutside;
        }
    return shown;
}

TEST(HeardNoteOnTheStaff, DrawnGreyBesideTheAskedNoteOnTheShownClefAndGoneWithIt) {
    WindowRun run(true);
    ASSERT_DOUBLE_EQ(run.w().devicePixelRatioF(), 1.0);
    Form& f = run.form();
    f.image1.picture = 215; // a head on the bottom line
    setLamp(f, Lamp::red, true);
    EXPECT_EQ(compareStaff(run).differing, 0) << "nothing drawn before a note is heard";

    struct Case {
        int clef;
        int written;
        int headRow; // the played head's centre in the picture
    };
    for (const Case& c : {Case{picture::trebleClef, 64, 200}, Case{picture::trebleClef, 77, 120},
                          Case{picture::trebleClef, 55, 250}, // under the fingering slot
                          Case{picture::bassClef, 43, 200}, Case{picture::bassClef, 64, 80}}) {
        SCOPED_TRACE(testing::Message() << "clef " << c.clef << " note " << c.written);
        f.image2.picture = c.clef;
        f.heardHead = c.written;
        const StaffShown shown = compareStaff(run);
        EXPECT_GT(shown.differing, 50);
        EXPECT_EQ(shown.differingOutside, 0);
        ASSERT_TRUE(shown.grey);
        EXPECT_GE(shown.grey->left(), pictures::heardNoteArea().left());
        // The head's middle, in the played note's exact colour.
        EXPECT_EQ(shown.staff.pixelColor(90, c.headRow), pictures::heardInk);
    }

    f.heardHead.reset();
    EXPECT_EQ(compareStaff(run).differing, 0) << "gone with the red lamp's answer";
    f.heardHead = 200; // far above anything the staff can show: nothing, rather than a wrong place
    EXPECT_EQ(compareStaff(run).differing, 0);
}

} // namespace
} // namespace lirabel::test
