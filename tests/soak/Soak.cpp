// SPDX-License-Identifier: GPL-3.0-or-later
#include "Soak.h"

#include "FakePlatform.h"
#include "commands/CommandWaits.h"
#include "commands/Dispatch.h"
#include "options/StartupShutdown.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace lirabel::test {
namespace {

using Ms = FakeEvents::Ms;

// Keys a restless user might hit: every command, every answer, and a few that mean nothing.
constexpr int keyPool[] = {39, 39, 39, 37, 38, 40, 32, 32, 27, 65, 66, 67, 68, 69, 70, 71, 72,
                           67, 68, 69, 48, 49, 50, 51, 49, 50, 51, 96, 97, 98, 99, 90, 16};

// The counters as the judged answers say they must be. A click on a staff, range or the shuffle box
// empties them at once; Esc empties them after its flash, which may pump further commands first,
// so after an Esc the counters may be found at zero at any later check.
struct Oracle {
    long correct = 0;
    long wrong = 0;
    int resetsPending = 0; // Esc resets whose flash has not ended yet
    // Chord windows opened and not yet judged: each ends in exactly one judgement, right or wrong,
    // within its polls. Those open when the counters were emptied may have been judged before.
    int chordsPending = 0;
    int chordsMaybeJudged = 0;
};

class Storm {
public:
    Storm(std::uint32_t seed, int minutes, Ms longestBurstMs)
        : rng_(seed), minutes_(minutes), longestBurstMs_(longestBurstMs) {}

    SoakResult run() {
        TestApp t(pick(0, 9) == 0 ? 0 : 1);
        t.profile.set("Config", "Option1", std::to_string(pick(0, 4)));
        t.profile.set("Config", "Option2", std::to_string(pick(0, 3)));
        for (int n = 1; n <= 5; ++n)
            t.profile.set("Config", "Check" + std::to_string(n), std::to_string(pick(0, 1)));
        t.load();
        app_ = &t.app;
        t.events.beforeEach = [&](const FakeEvents::Delivery& d) {
            using Kind = FakeEvents::Delivery::Kind;
            if (d.kind == Kind::keyDown || d.kind == Kind::keyUp)
                trace(t, d.kind == Kind::keyDown, d.code, d.repeat);
            if ((d.kind == Kind::keyDown && !d.repeat && namesCommand(t.app, d.code)) ||
                (d.kind == Kind::mouseDown && d.code == 1))
                ++result_.pressesDelivered;
            sync(t);
            enter(t, d);
        };
        // Answers are judged where their command reaches its gate, which may come after later
        // events were delivered (a key that arrives while commands only wait out time runs once
        // they have ended).
        t.app.commandObserver = [&](int code, bool starting) {
            attributeJudgements(t);
            if (starting) {
                judgeAtGate(t, code);
                gates_.push_back(Gate{code});
            } else if (!gates_.empty()) {
                gates_.pop_back();
            }
        };
        t.events.afterEach = [&](const FakeEvents::Delivery&) {
            leave(t);
            checkAlways(t);
        };

        const Ms end = Ms{minutes_} * 60'000;
        Ms now = 1'000;
        while (now < end && result_.failure.empty()) {
            const Ms burstEnd = now + pick(3'000, static_cast<int>(longestBurstMs_));
            holds_.clear();
            t.app.deepestNesting = 0;
            const Ms lastInput = scheduleBurst(t, now, burstEnd);
            // At rest a second after the last key or button is let go, and still from then on.
            std::optional<Signature> rest;
            t.events.at(lastInput + 1'000, [&] {
                checkQuiet(t, "a second after the last key");
                rest = signature(t);
            });
            t.events.runUntilIdle(lastInput + 3'000);
            if (rest && signature(t) != *rest) failAt(t, "the drill moved on its own after coming to rest");
            checkDepth(t);
            now = t.events.now() + 1;
            checkAtRest(t);
        }
        result_.virtualMs = t.events.now();
        result_.deepestNesting = deepest_;
        result_.pressesHandled = t.app.pressesHandled;
        formUnloadCheck(t);
        return result_;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // Events at distinct milliseconds from `from`; returns the time by which every key is up.
    Ms scheduleBurst(TestApp& t, Ms from, Ms to) {
        Ms time = from;
        Ms lastRelease = from;
        Ms mouseFree = from;
        std::map<int, Ms> keyFree;
        while (time < to) {
            time += pick(15, 350);
            const int kind = pick(0, 99);
            ++result_.events;
            if (kind < 72) {
                const int code = keyPool[pick(0, static_cast<int>(std::size(keyPool)) - 1)];
                const bool longHold = pick(0, 9) == 0;
                const Ms hold = longHold ? pick(400, 1'600) : pick(5, 250);
                // A key still down cannot go down again; its release must come first.
                Ms& free = keyFree[code];
                if (time <= free) continue;
                t.events.holdKey(code, time, time + hold, 500, 33);
                holds_.push_back({time, time + hold});
                free = time + hold;
                lastRelease = std::max(lastRelease, time + hold);
            } else if (kind < 82) {
                if (time < mouseFree) continue;
                const auto button = static_cast<LabelButton>(pick(0, labelButtonCount - 1));
                const int mouseButton = pick(0, 4) == 0 ? (pick(0, 1) ? 2 : 4) : 1;
                const Ms hold = pick(10, 700);
                t.events.holdMouse(button, time, time + hold, mouseButton);
                if (mouseButton == 1) holds_.push_back({time, time + hold});
                mouseFree = time + hold + 1;
                lastRelease = std::max(lastRelease, time + hold);
            } else if (kind < 90) {
                const int n = pick(1, 5);
                t.events.at(time, [this, n] { clickCheck(n); });
            } else if (kind < 96) {
                const bool staff = pick(0, 1) == 0;
                const int index = staff ? pick(0, 4) : pick(0, 3);
                t.events.at(time, [this, staff, index] { clickOption(staff, index); });
            } else {
                t.events.at(time, [this] { parkFocus(app_->form); });
            }
        }
        return std::max(time, lastRelease);
    }

    // A user can click only enabled controls.
    void clickCheck(int n) {
        auto& f = app_->form;
        if (!f.check[static_cast<std::size_t>(n)].enabled) return;
        f.setCheck(n, f.ticked(n) ? 0 : 1);
        if (n == 5 && app_->formReady) resetOracle();
    }

    void clickOption(bool staff, int index) {
        auto& f = app_->form;
        if (staff) {
            if (!f.option1[static_cast<std::size_t>(index)].enabled || f.option1Selected() == index) return;
            f.selectOption1(index);
        } else {
            if (!f.option2[static_cast<std::size_t>(index)].enabled || f.option2Selected() == index) return;
            f.selectOption2(index);
        }
        resetOracle();
    }

    void resetOracle() {
        oracle_.correct = 0;
        oracle_.wrong = 0;
        forgetChords();
    }

    void forgetChords() {
        oracle_.chordsMaybeJudged += oracle_.chordsPending;
        oracle_.chordsPending = 0;
    }

    // Compares the counters with the oracle. A valve answer lands after its chord window, right
    // or wrong by the chord the keys made: while windows are open the counters may each have risen
    // by their judgements, no more.
    void sync(TestApp& t) {
        const DrillState& s = t.app.state;
        if (s.correctCount == oracle_.correct && s.wrongCount == oracle_.wrong) return;
        if (oracle_.resetsPending > 0 && s.correctCount == 0 && s.wrongCount == 0) {
            oracle_.correct = 0;
            oracle_.wrong = 0;
            --oracle_.resetsPending;
            forgetChords();
            return;
        }
        const long rightRise = s.correctCount - oracle_.correct, wrongRise = s.wrongCount - oracle_.wrong;
        const int open = oracle_.chordsPending + oracle_.chordsMaybeJudged;
        if (rightRise >= 0 && wrongRise >= 0 && rightRise + wrongRise <= open) {
            oracle_.correct = s.correctCount;
            oracle_.wrong = s.wrongCount;
            int judged = static_cast<int>(rightRise + wrongRise);
            const int fromMaybe = std::min(judged, oracle_.chordsMaybeJudged);
            oracle_.chordsMaybeJudged -= fromMaybe;
            oracle_.chordsPending -= judged - fromMaybe;
            return;
        }
        std::ostringstream out;
        out << "counters " << s.correctCount << "/" << s.wrongCount << ", answers judged " << oracle_.correct
            << "/" << oracle_.wrong;
        failAt(t, out.str());
    }

    void trace(TestApp& t, bool down, int code, bool repeat) {
        if (std::getenv("LIRABEL_SOAK_TRACE"))
            std::printf("%lld %s %d%s q=%d/%d in=%d c=%d w=%d oracle %ld/%ld nest=%d held back %zu\n",
                        static_cast<long long>(t.events.now()), down ? "down" : "up", code, repeat ? "r" : "",
                        t.app.state.currentQuestion, t.app.state.questionCount, t.app.state.inputReady,
                        t.app.state.correctCount, t.app.state.wrongCount, oracle_.correct, oracle_.wrong,
                        t.app.nesting, heldBackCount(t.app));
    }

    static bool valveUp(const DrillState& s, int valve) {
        return valve == 0 ? s.valve0Up : valve == 1 ? s.valve1Up : valve == 2 ? s.valve2Up : s.valve3Up;
    }

    // What the drill must do with a command that reaches its gate, judged from the state it sees.
    void judgeAtGate(TestApp& t, int code) {
        sync(t);
        const DrillState& s = t.app.state;
        const auto q = static_cast<std::size_t>(s.currentQuestion);
        if (code >= 65 && code <= 72 && s.inputReady && s.currentQuestion >= 1) {
            const int letter = s.table.letterCode[q];
            (code == letter || (letter == 66 && code == 72) ? oracle_.correct : oracle_.wrong) += 1;
        } else if (code == 27 && isButtonAvailable(t.app.form, LabelButton::reset)) {
            ++oracle_.resetsPending;
        } else if (((code >= 48 && code <= 51) || (code >= 96 && code <= 99)) && s.inputReady &&
                   t.app.form.option1Selected() == 2 && s.currentQuestion > 0 && s.chordReady &&
                   valveUp(s, code >= 96 ? code - 96 : code - 48)) {
            ++oracle_.chordsPending; // this key opens a chord window
        }
    }

    // No note, lamp, pressed look, running command or held-back event.
    void checkQuiet(TestApp& t, const char* when) {
        const std::string at = std::string(" ") + when;
        if (t.app.nesting != 0) failAt(t, "a command still runs" + at);
        if (heldBackCount(t.app) != 0) failAt(t, "an event is still held back" + at);
        if (!t.midi.sounding().empty()) failAt(t, "a note still sounds" + at);
        if (lampLit(t.app.form, Lamp::green) || lampLit(t.app.form, Lamp::red))
            failAt(t, "a lamp is still lit" + at);
        for (Look l : t.app.form.looks)
            if (l == Look::pressed) failAt(t, "a button still looks pressed" + at);
    }

    // The nesting of a burst: at most four levels more than the keys and buttons it held at once.
    void checkDepth(TestApp& t) {
        int mostHeld = 0;
        for (const Hold& a : holds_) {
            int n = 0;
            for (const Hold& b : holds_) n += b.from <= a.from && a.from < b.to;
            mostHeld = std::max(mostHeld, n);
        }
        deepest_ = std::max(deepest_, t.app.deepestNesting);
        if (t.app.deepestNesting > 4 + mostHeld)
            failAt(t, "nested " + std::to_string(t.app.deepestNesting) + " deep with " +
                          std::to_string(mostHeld) + " keys held at once");
    }

    // What a key may have changed: the counters, the position, the notes begun, the lamps.
    struct Signature {
        int correct, wrong, position;
        std::size_t noteOns;
        bool green, red;
        bool operator==(const Signature&) const = default;
    };
    Signature signature(const TestApp& t) {
        // Note-ons counted as they come, so a check stays cheap however long the storm.
        for (; midiSeen_ < t.midi.sent.size(); ++midiSeen_) {
            const MidiRecord& r = t.midi.sent[midiSeen_];
            if (r.out != 0 && (r.message & 0xF0u) == 0x90u) ++noteOns_;
        }
        const DrillState& s = t.app.state;
        return {s.correctCount,
                s.wrongCount,
                s.currentQuestion,
                noteOns_,
                lampLit(t.app.form, Lamp::green),
                lampLit(t.app.form, Lamp::red)};
    }

    // One event being delivered, with what it found.
    struct Frame {
        FakeEvents::Delivery d;
        int code; // the key code it sends (a left press on a label: the label's code)
        Signature before;
        bool staleRepeat; // a repeat whose key was already up
        bool autoNote;    // next and back would hold the key with the automatic note
        bool immediateSeen = false;
        int judgements = 0;
        int nested = 0;
    };

    static bool isNav(int code) { return code == 39 || code == 37; }
    static bool isAnswer(int code) {
        return (code >= 65 && code <= 72) || (code >= 48 && code <= 51) || (code >= 96 && code <= 99);
    }

    // Checks at each hook that the judgements seen since the previous one belong to the command
    // that was running then: an answer key (or a played note) at its gate, judged once.
    void attributeJudgements(TestApp& t) {
        const DrillState& s = t.app.state;
        // A reset only ever lowers the sum; a rise is a judgement.
        const bool judged = s.correctCount + s.wrongCount > lastCounts_;
        if (judged && (s.correctCount + s.wrongCount) - lastCounts_ != 1)
            failAt(t, "two answers judged between two events");
        if (judged) {
            if (gates_.empty()) {
                failAt(t, "an answer judged while no command was running");
            } else {
                Gate& g = gates_.back();
                if (!isAnswer(g.code)) failAt(t, "an answer judged inside a command that is no answer");
                if (++g.judgements > 1) failAt(t, "one key judged twice");
            }
        }
        lastCounts_ = s.correctCount + s.wrongCount;
    }

    // The effects a command has before it first pumps are its own: nothing else ran in between.
    void immediate(TestApp& t, Frame& f) {
        f.immediateSeen = true;
        const Signature now = signature(t);
        // A step back to position 0 sounds no note and holds nothing: a Left still held may then
        // step again with its repeats once Right has moved on, as its gate allows.
        if (f.autoNote && isNav(f.code) && now.position != f.before.position && now.position >= 1) {
            // Every step, by the press or by a repeat of the key it holds, counts for the key's
            // last press; the automatic note holds the key, so that press gets one step.
            if (++stepsSincePress_[f.code] > 1)
                failAt(t, "the automatic note on, yet one press of Right or Left stepped twice");
        }
    }

    void enter(TestApp& t, const FakeEvents::Delivery& d) {
        attributeJudgements(t);
        if (!stack_.empty()) {
            Frame& top = stack_.back();
            ++top.nested;
            if (!top.immediateSeen) immediate(t, top);
        }
        using Kind = FakeEvents::Delivery::Kind;
        int code = d.code;
        if (d.kind == Kind::mouseDown) code = d.code == 1 ? buttonKeyCode(d.button) : 0;
        const bool press = d.kind == Kind::keyDown || (d.kind == Kind::mouseDown && d.code == 1);
        if (press && !d.repeat && isNav(code)) stepsSincePress_[code] = 0;
        const DrillState& s = t.app.state;
        const bool autoNote = press && s.soundReady && s.sound.midiDeviceCount > 0 && t.app.form.ticked(4);
        const bool stale = d.kind == Kind::keyDown && d.repeat && !t.events.held(d.code);
        stack_.push_back(Frame{d, code, signature(t), stale, autoNote});
        running_ = static_cast<int>(stack_.size()) - 1;
    }

    void leave(TestApp& t) {
        attributeJudgements(t);
        if (stack_.empty()) return;
        Frame& f = stack_.back();
        if (!f.immediateSeen) immediate(t, f);
        if (f.staleRepeat && (signature(t) != f.before || f.nested > 0))
            failAt(t, "a repeat handled after its key was let go moved, judged, sounded or pumped");
        stack_.pop_back();
        running_ = static_cast<int>(stack_.size()) - 1;
    }

    void checkAlways(TestApp& t) {
        sync(t);
        const DrillState& s = t.app.state;
        if (!(0 <= s.currentQuestion && s.currentQuestion <= s.questionCount && s.questionCount <= 39)) {
            failAt(t, "position out of range");
            return;
        }
        std::vector<int> order(s.questionOrder.begin() + 1, s.questionOrder.begin() + 1 + s.questionCount);
        std::sort(order.begin(), order.end());
        for (int i = 0; i < s.questionCount; ++i)
            if (order[static_cast<std::size_t>(i)] != i + 1) {
                failAt(t, "questionOrder is not a permutation");
                return;
            }
    }

    void checkAtRest(TestApp& t) {
        ++result_.restChecks;
        const DrillState& s = t.app.state;
        checkQuiet(t, "at rest");
        if (!(s.inputReady && s.navReady && s.soundReady && s.valve0Up && s.valve1Up && s.valve2Up &&
              s.valve3Up && s.chordReady))
            failAt(t, "a flag of the drill state is left false");
        sync(t);
        if (oracle_.chordsPending != 0) failAt(t, "a chord window opened and was never judged");
        oracle_.resetsPending = 0; // every flash has ended
        oracle_.chordsPending = oracle_.chordsMaybeJudged = 0;
        ++result_.counterChecks;
    }

    void formUnloadCheck(TestApp& t);

    void failAt(TestApp& t, const std::string& what) {
        if (!result_.failure.empty()) return;
        std::ostringstream out;
        out << what << " (virtual ms " << t.events.now() << ")";
        result_.failure = out.str();
    }

    std::mt19937 rng_;
    int minutes_;
    Ms longestBurstMs_;
    Lirabel* app_ = nullptr;
    Oracle oracle_;
    std::vector<Frame> stack_;
    struct Gate {
        int code;
        int judgements = 0;
    };
    std::vector<Gate> gates_;
    struct Hold {
        Ms from, to;
    };
    std::vector<Hold> holds_; // the keys and left presses of the burst under way
    int deepest_ = 0;
    int running_ = -1;
    int lastCounts_ = 0;
    std::map<int, int> stepsSincePress_;
    std::size_t midiSeen_ = 0, noteOns_ = 0;
    SoakResult result_;
};

void Storm::formUnloadCheck(TestApp& t) {
    const auto before = t.midi.closed.size();
    formUnload(t.app);
    formUnload(t.app);
    if (t.midi.closed.size() > before + 1) failAt(t, "the output was closed twice");
}

} // namespace

SoakResult runSoak(std::uint32_t seed, int minutes, int longestBurstSeconds) {
    return Storm(seed, minutes, Ms{longestBurstSeconds} * 1000).run();
}

} // namespace lirabel::test
