// SPDX-License-Identifier: GPL-3.0-or-later
#include "Soak.h"

#include "FakePlatform.h"
#include "commands/Dispatch.h"
#include "window/StartupShutdown.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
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
        t.events.beforeKey = [&](bool down, int code) { judgeAhead(t, down, code); };
        t.events.afterEach = [&] { checkAlways(t); };

        const Ms end = Ms{minutes_} * 60'000;
        Ms now = 1'000;
        while (now < end && result_.failure.empty()) {
            const Ms burstEnd = now + pick(3'000, static_cast<int>(longestBurstMs_));
            uncheckedBurst_ = false;
            now = scheduleBurst(t, now, burstEnd);
            t.events.runUntilIdle(now + 3'000);
            now = t.events.now() + 1;
            checkAtRest(t);
        }
        result_.virtualMs = t.events.now();
        result_.deepestNesting = t.app.deepestNesting;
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
        while (time < to) {
            time += pick(15, 350);
            const int kind = pick(0, 99);
            ++result_.events;
            if (kind < 72) {
                const int code = keyPool[pick(0, static_cast<int>(std::size(keyPool)) - 1)];
                const bool longHold = pick(0, 9) == 0;
                const Ms hold = longHold ? pick(400, 1'600) : pick(5, 250);
                t.events.holdKey(code, time, time + hold, 500, 33);
                lastRelease = std::max(lastRelease, time + hold);
            } else if (kind < 82) {
                if (time < mouseFree) continue;
                const auto button = static_cast<LabelButton>(pick(0, labelButtonCount - 1));
                const int mouseButton = pick(0, 4) == 0 ? (pick(0, 1) ? 2 : 4) : 1;
                const Ms hold = pick(10, 700);
                t.events.holdMouse(button, time, time + hold, mouseButton);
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
    }

    // Compares the counters with the oracle; a valve answer lands after its chord window, so while
    // one may be pending the oracle just follows the counters.
    void sync(TestApp& t) {
        const DrillState& s = t.app.state;
        if (s.correctCount == oracle_.correct && s.wrongCount == oracle_.wrong) return;
        if (oracle_.resetsPending > 0 && s.correctCount == 0 && s.wrongCount == 0) {
            oracle_ = Oracle{0, 0, oracle_.resetsPending - 1};
            return;
        }
        if (uncheckedBurst_) {
            oracle_.correct = s.correctCount;
            oracle_.wrong = s.wrongCount;
            return;
        }
        std::ostringstream out;
        out << "counters " << s.correctCount << "/" << s.wrongCount << ", answers judged " << oracle_.correct
            << "/" << oracle_.wrong;
        failAt(t, out.str());
    }

    // What the drill must do with this key, judged from the state it is about to see.
    void judgeAhead(TestApp& t, bool down, int code) {
        // A key deferred at the nesting limit is judged later than it arrives.
        if (t.app.nesting >= nestingLimit || !t.app.deferredKeys.empty()) uncheckedBurst_ = true;
        if (std::getenv("LIRABEL_SOAK_TRACE"))
            std::printf("%lld %s %d q=%d/%d in=%d c=%d w=%d oracle %ld/%ld nest=%d\n",
                        static_cast<long long>(t.events.now()), down ? "down" : "up", code,
                        t.app.state.currentQuestion, t.app.state.questionCount, t.app.state.inputReady,
                        t.app.state.correctCount, t.app.state.wrongCount, oracle_.correct, oracle_.wrong,
                        t.app.nesting);
        sync(t);
        if (!down) return;
        const DrillState& s = t.app.state;
        const auto q = static_cast<std::size_t>(s.currentQuestion);
        if (code >= 65 && code <= 72 && s.inputReady && s.currentQuestion >= 1) {
            const int letter = s.table.letterCode[q];
            (code == letter || (letter == 66 && code == 72) ? oracle_.correct : oracle_.wrong) += 1;
        } else if (code == 27 && isButtonAvailable(t.app.form, LabelButton::reset)) {
            ++oracle_.resetsPending;
        } else if (((code >= 48 && code <= 51) || (code >= 96 && code <= 99)) && s.inputReady &&
                   t.app.form.option1Selected() == 2 && s.currentQuestion > 0) {
            uncheckedBurst_ = true;
        }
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
        if (t.app.nesting != 0) failAt(t, "a handler is still running at rest");
        if (!t.app.deferredKeys.empty()) failAt(t, "keys are left waiting at rest");
        if (!t.midi.sounding().empty()) failAt(t, "a note is left sounding");
        if (lampLit(t.app.form, Lamp::green) || lampLit(t.app.form, Lamp::red))
            failAt(t, "a lamp is left lit");
        if (!(s.inputReady && s.navReady && s.soundReady && s.valve0Up && s.valve1Up && s.valve2Up &&
              s.valve3Up && s.chordReady))
            failAt(t, "a flag of the drill state is left false");
        sync(t);
        oracle_.resetsPending = 0; // every flash has ended
        if (!uncheckedBurst_) ++result_.counterChecks;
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
    bool uncheckedBurst_ = false;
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
