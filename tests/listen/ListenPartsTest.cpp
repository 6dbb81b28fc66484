// SPDX-License-Identifier: GPL-3.0-or-later
// The small pure parts of listening: the own-sound mute, the input level and the listening mark,
// and the written and sounding pitch of each staff.

#include "listen/InputLevel.h"
#include "listen/OwnSoundMute.h"
#include "listen/Transposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace lirabel::listen {
namespace {

TEST(OwnSoundMute, CoversTheNoteItsReleaseAndTheMargin) {
    const MuteTimes times{600.0, 150.0};
    const std::vector<OwnNote> notes{{1000.0, 1300.0}, {5000.0, std::nullopt}};
    const struct {
        double atMs;
        bool muted;
    } cases[] = {
        {999.0, false},  {1000.0, true},  {1300.0, true}, {2050.0, true},  // off + 600 + 150
        {2051.0, false}, {4999.0, false}, {5000.0, true}, {60000.0, true}, // still sounding
    };
    for (const auto& c : cases) EXPECT_EQ(ownSoundMutes(c.atMs, notes, times), c.muted) << c.atMs;
    EXPECT_FALSE(ownSoundMutes(1000.0, {}, times)) << "no own notes, nothing muted";
}

TEST(InputLevel, RmsInDecibelsAndTheMark) {
    std::vector<float> sine(4800);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] =
            static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000.0));
    EXPECT_NEAR(levelDbfs(sine), -3.01, 0.02);
    for (float& s : sine) s *= 0.01f;
    EXPECT_NEAR(levelDbfs(sine), -43.01, 0.02);
    EXPECT_EQ(levelDbfs(std::vector<float>(256, 0.0f)), silenceDb);
    EXPECT_EQ(levelDbfs({}), silenceDb);
    EXPECT_EQ(levelDbfs(std::vector<float>(4, std::numeric_limits<float>::quiet_NaN())), silenceDb)
        << "a broken source reads as silence, not as NaN";

    const struct {
        double db, mark;
    } marks[] = {{silenceDb, 0.0}, {-60.0, 0.0}, {-30.0, 0.5}, {0.0, 1.0}, {6.0, 1.0}};
    for (const auto& m : marks) EXPECT_DOUBLE_EQ(listeningMark(m.db), m.mark) << m.db;
    EXPECT_EQ(listeningMark(std::nan("")), 0.0);
}

TEST(Transposition, WrittenAboveSoundingPerStaff) {
    // Staffs by their button: treble, bass, B-flat trumpet, signal bugle, flute.
    const int above[] = {0, 0, 2, 4, 0};
    for (int staff = 0; staff < 5; ++staff) {
        EXPECT_EQ(writtenAboveSounding(staff), above[staff]) << staff;
        EXPECT_EQ(writtenFromSounding(58, staff), 58 + above[staff]) << staff;
        EXPECT_EQ(soundingFromWritten(writtenFromSounding(58, staff), staff), 58) << staff;
    }
    // The trumpet's written C4 sounds B-flat3; the bugle's written C4 sounds A-flat3.
    EXPECT_EQ(soundingFromWritten(60, 2), 58);
    EXPECT_EQ(soundingFromWritten(60, 3), 56);
}

} // namespace
} // namespace lirabel::listen
