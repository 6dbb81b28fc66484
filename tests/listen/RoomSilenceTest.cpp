// SPDX-License-Identifier: GPL-3.0-or-later
// What a room does between and under the notes: digital silence (a muted source, an xrun, a noise
// gate) before or inside a note, in quiet and loud rooms. Each note is judged once and ends once
// it has fallen to the room, so the drill is never held.

#include "ListeningCorpus.h"
#include "NoteRenders.h"
#include "SynthRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace lirabel::test {
namespace {

constexpr double rate = 48000.0;
constexpr double leadMs = 3000.0; // the room before the note, long enough for a 2 s mute in it
constexpr int played = 52;        // E3

std::size_t at(double ms) {
    return static_cast<std::size_t>(ms * rate / 1000.0);
}

struct Note {
    std::string name;
    std::vector<float> samples; // the note alone, its onset at leadMs
};

// The note alone, scaled to `peak` of full scale and placed after leadMs of silence.
std::vector<float> placed(std::vector<float> note, std::size_t onset, double peak) {
    float top = 0.0f;
    for (float s : note) top = std::max(top, std::abs(s));
    std::vector<float> out(at(leadMs), 0.0f);
    out.insert(out.end(), note.begin() + static_cast<std::ptrdiff_t>(onset), note.end());
    out.resize(out.size() + at(1500.0), 0.0f);
    for (float& s : out) s = static_cast<float>(s * peak / top);
    return out;
}

std::vector<Note> notes(double peak) {
    std::vector<Note> out;
    out.push_back(
        {"held tone", placed(heldTone(played, 1500.0, {1.0, 0.5, 0.35, 0.25, 0.15}), at(madeLeadMs), peak)});
    for (const CorpusClip& clip : sampledClips())
        if (clip.name == "piano " + std::to_string(played))
            out.push_back({"piano", placed(clip.samples, at(clip.onsetMs), peak)});
    return out;
}

// Where the note alone falls for good below the room: the end of its last 20 ms at or above it.
double fallsToRoomMs(const std::vector<float>& note, double roomDbfs) {
    const std::size_t window = at(20.0);
    const double room = std::pow(10.0, roomDbfs / 20.0);
    double last = leadMs;
    for (std::size_t i = 0; i + window <= note.size(); i += window)
        if (rms(note, i, window) >= room) last = 1000.0 * static_cast<double>(i + window) / rate;
    return last;
}

TEST(RoomSilence, ANoteIsJudgedOnceAndEndsWhateverTheRoomDidBeforeOrUnderIt) {
    const struct {
        double roomDbfs, notePeakDbfs;
    } rooms[] = {{-70.0, -40.0}, {-60.0, -30.0}, {-50.0, -12.0}, {-40.0, -10.0}};
    const struct {
        const char* where;
        double startMs; // from the onset
    } places[] = {{"ending 1 s before", -1000.0}, {"ending 0.5 s before", -500.0}, {"inside", 200.0}};
    for (const auto& room : rooms)
        for (const Note& note : notes(std::pow(10.0, room.notePeakDbfs / 20.0)))
            for (const double silenceMs : {1.0, 11.0, 200.0, 1000.0, 2000.0})
                for (const auto& place : places) {
                    const double from = leadMs + place.startMs - (place.startMs < 0.0 ? silenceMs : 0.0);
                    std::vector<float> heard =
                        withRoomAt(note.samples, room.roomDbfs, static_cast<unsigned>(silenceMs) + 7u);
                    std::fill(heard.begin() + static_cast<std::ptrdiff_t>(at(from)),
                              heard.begin() + static_cast<std::ptrdiff_t>(at(from + silenceMs)), 0.0f);
                    const std::string row =
                        note.name + " peaking at " + std::to_string(static_cast<int>(room.notePeakDbfs)) +
                        " dBFS in a " + std::to_string(static_cast<int>(room.roomDbfs)) + " dBFS room, " +
                        std::to_string(static_cast<int>(silenceMs)) + " ms of silence " + place.where;
                    const ListenOutcome outcome = listenTo(heard, played);
                    EXPECT_EQ(outcome.judgements.size(), 1u) << row;
                    EXPECT_EQ(outcome.endings, 1) << row;
                    if (outcome.judgements.size() != 1 || outcome.endings != 1) continue;
                    EXPECT_TRUE(outcome.judgements[0].accepted) << row;
                    // Once the note has fallen to the room's level it ends within a second.
                    EXPECT_LE(outcome.endedAtMs.back(), fallsToRoomMs(note.samples, room.roomDbfs) + 1000.0)
                        << row;
                }
}

} // namespace
} // namespace lirabel::test
