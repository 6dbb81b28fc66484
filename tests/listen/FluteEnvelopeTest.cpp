// SPDX-License-Identifier: GPL-3.0-or-later
// A flute's level moves without a new attack: its release, through chorus and reverb, falls past the
// end of the note, dips into a short cancellation and swells back on the same pitch; its tremolo
// swells by 12 dB while the note is held. Neither is a second note, and a real next note is still
// heard.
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

// The TimGM6mb flute's C7 from 283 ms, one value per hop: the tremolo swells from -28.6 to -16 dB.
const std::vector<double> fluteTremolo = {
    -19.7, -18.5, -18.6, -18.7, -19.1, -19.7, -20.6, -21.4, -22.2, -22.8, -22.9, -22.1, -21.1, -20.4,
    -19.6, -18.7, -18.0, -17.9, -17.8, -17.7, -18.0, -18.2, -18.3, -18.6, -18.9, -19.2, -19.6, -20.0,
    -20.1, -20.0, -20.0, -19.9, -19.9, -20.0, -20.3, -20.7, -21.4, -22.0, -22.8, -23.9, -25.1, -26.4,
    -27.6, -28.5, -28.6, -28.3, -27.0, -25.3, -23.3, -21.7, -20.1, -18.7, -17.6, -16.6, -16.2, -16.0,
    -16.2, -16.6, -17.1, -17.9, -18.5, -19.3, -19.9, -20.4, -21.2, -22.0, -22.9, -23.5, -23.9, -24.3,
    -24.7, -25.2, -25.6, -26.2, -26.5, -26.4, -26.2, -25.4, -24.3, -22.8, -21.3, -20.0, -19.0};

// The B6's release from 1100 ms, one value per hop after 850 ms held at about -18 dB: it dips to
// -52.8 dB and swells back by 11 dB, then fades with smaller swells.
const std::vector<double> fluteReleaseB6 = {
    -27.4, -28.1, -29.0, -29.7, -29.9, -29.7, -29.4, -29.3, -29.4, -29.8, -30.4, -31.3, -32.4, -33.4, -34.6,
    -36.1, -37.5, -39.3, -41.8, -45.4, -50.3, -52.8, -47.9, -44.4, -42.4, -41.6, -41.4, -41.7, -42.4, -43.4,
    -44.8, -46.3, -48.1, -50.1, -51.2, -50.5, -49.1, -48.0, -48.0, -48.7, -50.0, -51.6, -52.0, -51.5, -50.9,
    -50.4, -50.3, -50.6, -51.1, -51.9, -52.8, -54.5, -56.4, -58.3, -60.4, -63.4, -66.7, -69.9, -70.9, -68.0,
    -65.5, -64.9, -65.6, -66.5, -69.7, -74.0, -74.1, -71.6, -70.0, -70.9, -74.3, -79.8, -75.6, -68.7, -64.4};

TEST(FluteEnvelope, ANoteWhoseLevelSwellsIsJudgedOnce) {
    struct Case {
        const char* what;
        int note;
        std::vector<double> levels; // after a short silence, then silence again
    };
    std::vector<double> tremolo;
    for (int round = 0; round < 3; ++round)
        tremolo.insert(tremolo.end(), fluteTremolo.begin(), fluteTremolo.end());
    std::vector<double> heldB6(160, -18.0);
    heldB6.insert(heldB6.end(), fluteReleaseB6.begin(), fluteReleaseB6.end());
    const Case cases[] = {
        {"the tremolo of a held C7", 96, tremolo},
        {"the release of a B6", 95, heldB6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedNoteRule rule;
        rule.setTarget(c.note);
        std::vector<int> heard;
        double t = 0.0;
        const auto feed = [&](double hz, double levelDb) {
            t += hopMs;
            const PitchFrame f{t, hz, hz > 0.0 ? 1.0 : 0.0, levelDb};
            if (const auto e = rule.step(f, false); e && e->kind == RuleEvent::Kind::judged) {
                heard.push_back(e->judgement.heardNote);
                rule.setTarget(86);
            }
        };
        for (int i = 0; i < 20; ++i) feed(0.0, -95.0);
        for (const double level : c.levels) feed(hzFromMidi(c.note, 440.0), level);
        for (int i = 0; i < 100; ++i) feed(0.0, -95.0);
        EXPECT_EQ(heard, std::vector<int>{c.note});
    }
}

} // namespace
} // namespace lirabel::listen
