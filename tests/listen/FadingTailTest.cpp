// SPDX-License-Identifier: GPL-3.0-or-later
// A flute's release through its chorus and reverb: the level falls past the end of the note, dips
// into a short cancellation and swells back on the same pitch. The swell is the old note's tail,
// never a new attack; a real next note after it is still heard.
#include "listen/PitchScale.h"
#include "listen/PlayedNoteRule.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lirabel::listen {
namespace {

constexpr double hopMs = 256.0 * 1000.0 / 48000.0;
constexpr double e6Hz = 1318.51;

// The release of the TimGM6mb flute's E6 as the microphone's detector measured it, one value per
// hop from 1100 ms, after 850 ms held at about -20 dB.
const std::vector<double> fluteRelease = {
    -28.6, -29.2, -29.9, -30.5, -31.2, -31.9, -32.5, -33.2, -33.6, -34.3, -35.1, -36.0, -37.3, -38.7, -40.5,
    -42.2, -43.5, -44.3, -45.0, -45.5, -45.6, -46.4, -46.9, -47.7, -48.6, -50.4, -53.2, -54.8, -55.2, -56.7,
    -58.4, -63.6, -68.6, -63.4, -60.2, -59.3, -58.3, -56.1, -53.8, -53.7, -53.2, -53.5, -54.1, -55.0, -55.6,
    -54.9, -54.9, -54.5, -53.4, -52.4, -51.7, -51.7, -51.5, -52.0, -52.6, -53.8, -55.2, -56.7, -57.9, -59.0};

struct Played {
    double atMs;
    double levelDb;
    int note;
};

struct Heard {
    int judged = 0;
    std::vector<int> notes;
};

// Silence, the flute's E6 with its release, then the room falling quiet; `next`, if any, is a
// steady note started over whatever sounds at its time.
Heard listen(std::optional<Played> next) {
    PlayedNoteRule rule;
    rule.setTarget(88);
    Heard heard;
    double t = 0.0;
    std::size_t tail = 0;
    while (t < 2600.0) {
        t += hopMs;
        PitchFrame f{t, 0.0, 0.0, -95.0};
        if (t >= 250.0 && t < 1100.0) {
            f = {t, e6Hz, 1.0, -20.0};
        } else if (t >= 1100.0) {
            const double level = tail < fluteRelease.size() ? fluteRelease[tail++] : -95.0;
            if (level > -90.0) f = {t, e6Hz, 1.0, level};
        }
        if (next && t >= next->atMs && t < next->atMs + 600.0)
            f = {t, hzFromMidi(next->note, 440.0), 1.0, next->levelDb};
        if (const auto e = rule.step(f, false); e && e->kind == RuleEvent::Kind::judged) {
            ++heard.judged;
            heard.notes.push_back(e->judgement.heardNote);
            // As the drill does: the next question stands once the first note has been taken.
            rule.setTarget(86);
        }
    }
    return heard;
}

TEST(FadingTail, TheSwellOfAFadingNoteIsNoSecondAttack) {
    const Heard heard = listen(std::nullopt);
    EXPECT_EQ(heard.judged, 1);
    EXPECT_EQ(heard.notes, std::vector<int>{88});
}

TEST(FadingTail, ARealNoteAfterTheTailIsStillHeard) {
    struct Case {
        const char* what;
        Played next;
    };
    const Case cases[] = {
        {"a note played right after the fade", {1500.0, -30.0, 86}},
        {"the same note played again", {1500.0, -30.0, 88}},
        {"a soft note once the tail has gone", {2000.0, -50.0, 86}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Heard heard = listen(c.next);
        EXPECT_EQ(heard.notes, (std::vector<int>{88, c.next.note}));
    }
}

} // namespace
} // namespace lirabel::listen
