// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechClips.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lirabel::test {
namespace {

constexpr double rate = 48000.0;

// WAVE numbers are little-endian, so the bytes 44 AC 00 00 (hex) read as 68 + 172 * 256 = 44100.
// Each byte passes through uint8_t first, because a plain char may be signed and would smear its
// sign over the higher bytes. The top byte is widened before its shift, which could otherwise
// overflow an int.
std::uint32_t le32(const char* p) {
    return static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8 |
           static_cast<std::uint8_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24;
}
// Unsigned as returned; readWave casts to int16_t where it reads a sample.
std::uint16_t le16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8);
}

std::vector<float> peakingAtFullScale(std::vector<float> samples) {
    float top = 0.0f;
    for (const float s : samples) top = std::max(top, std::abs(s));
    // A clip of zeros stays as it is, since dividing by its peak would give NaN.
    if (top > 0.0f)
        for (float& s : samples) s /= top;
    return samples;
}

// The voice prompts of the speaker test, all but its noise.
const char* const recordedFolder = "/usr/share/sounds/alsa";
const char* const recordedNames[] = {"Front_Center", "Front_Left", "Front_Right", "Rear_Center",
                                     "Rear_Left",    "Rear_Right", "Side_Left",   "Side_Right"};

struct Spoken {
    const char* voice;
    const char* text;
};
// Voices low and high, and sentences with plain statements, questions and long vowels.
const Spoken spoken[] = {
    {"en", "Please play the note shown on the staff, then wait for the next one."},
    {"en+f3", "Is this the right note? I think it was a little too low."},
    {"en-us", "Seven hundred and twenty questions, answered one after another."},
    {"en-us+f2", "Good morning. The weather today is cold and grey, with rain later."},
    {"de", "Bitte spiele die Note, die auf dem Notensystem steht."},
    {"fr+f4", "Bonjour, est-ce que tu entends la musique dans la salle?"},
    {"it", "La lezione di oggi comincia alle nove e finisce a mezzogiorno."},
    {"en-gb-scotland+m3", "Oh no, no, no. Say it again, slowly, and hold the last word."},
};

// Runs the synthesizer with its arguments as they are, no shell between.
bool speak(const Spoken& s, const std::string& file) {
    // argv takes writable char pointers, so each argument is copied into a string that lives until
    // the function returns.
    std::string program = "espeak-ng", withVoice = "-v", voice = s.voice, toFile = "-w", out = file,
                text = s.text;
    char* const argv[] = {program.data(), withVoice.data(), voice.data(), toFile.data(),
                          out.data(),     text.data(),      nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number instead of setting errno, hence the
    // test against 0.
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again; the file is complete only
    // once the child has exited.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

SpeechCorpus gather() {
    SpeechCorpus out;
    const auto add = [&](std::string name, std::vector<float> samples, bool recorded) {
        // Clips alternate by their place in the list: the first is tuned on, the second held out.
        // A clip that is missing takes no place, so it shifts the half of every clip after it.
        const bool heldOut = out.clips.size() % 2 == 1;
        out.clips.push_back({std::move(name), peakingAtFullScale(std::move(samples)), recorded, heldOut});
    };
    for (const char* name : recordedNames) {
        const std::string path = std::string(recordedFolder) + "/" + name + ".wav";
        auto samples = readWave(path);
        if (samples.empty())
            out.missing.push_back(path + " (package alsa-utils)");
        else
            add(std::string("recorded ") + name, std::move(samples), true);
    }
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char folder[] = "/tmp/lirabel-speech-XXXXXX";
    if (!mkdtemp(folder)) {
        // The recorded clips already gathered are still returned.
        out.missing.emplace_back("a temporary folder for the synthesized speech");
        return out;
    }
    int i = 0;
    for (const Spoken& s : spoken) {
        const std::string file = std::string(folder) + "/" + std::to_string(i++) + ".wav";
        auto samples = speak(s, file) ? readWave(file) : std::vector<float>{};
        if (samples.empty())
            out.missing.push_back(std::string("espeak-ng -v ") + s.voice + " (package espeak-ng)");
        else
            add(std::string("synthesized ") + s.voice + ": " + s.text, std::move(samples), false);
    }
    // The samples are in memory by now, so the files can go.
    std::filesystem::remove_all(folder);
    return out;
}

} // namespace

std::vector<float> readWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return {};
    unsigned channels = 0, fileRate = 0, bits = 0;
    std::size_t at = 12;
    // Walks the chunks, each a four-byte name and a four-byte size before its body.
    while (at + 8 <= bytes.size()) {
        const char* chunk = bytes.data() + at;
        const std::size_t size = le32(chunk + 4), body = at + 8;
        // Only the data chunk may claim more bytes than the file holds.
        if (body + size > bytes.size() && bytes.compare(at, 4, "data") != 0) return {};
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
            if (le16(chunk + 8) != 1) return {}; // PCM only
            channels = le16(chunk + 10);
            fileRate = le32(chunk + 12);
            bits = le16(chunk + 22);
        } else if (bytes.compare(at, 4, "data") == 0) {
            // Also turns away a data chunk that comes before its format, as the fields are still
            // zero then.
            if (channels == 0 || fileRate == 0 || bits != 16) return {};
            // A synthesizer writing to a pipe leaves the size unknown: take what is there.
            const std::size_t length = std::min(size, bytes.size() - body);
            // Whole frames only: 10 bytes of stereo make 2 frames, and the last 2 bytes are
            // dropped.
            const std::size_t frames = length / (2 * channels);
            std::vector<float> mono(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                double sum = 0.0;
                for (unsigned c = 0; c < channels; ++c)
                    sum += static_cast<std::int16_t>(le16(bytes.data() + body + 2 * (f * channels + c)));
                // The mean of the channels, scaled to [-1, 1): 16384 on the left and 0 on the
                // right give 0.25.
                mono[f] = static_cast<float>(sum / channels / 32768.0);
            }
            if (fileRate == static_cast<unsigned>(rate)) return mono;
            // Resampled by linear interpolation: speech has little above what either rate carries.
            const double step = fileRate / rate;
            // At 22050 Hz the step is 0.459375, so 22050 frames become 48000 samples. With no
            // frames the loop below never runs, and frames - 1 is never taken.
            std::vector<float> out(static_cast<std::size_t>(static_cast<double>(frames) / step));
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double x = static_cast<double>(i) * step;
                const auto k = static_cast<std::size_t>(x);
                const double t = x - static_cast<double>(k);
                // The last outputs can fall beyond the final frame, which is then repeated.
                const float a = mono[std::min(k, frames - 1)], b = mono[std::min(k + 1, frames - 1)];
                out[i] = static_cast<float>(a + t * (b - a));
            }
            return out;
        }
        // Chunks start at even offsets, so a body of 5 bytes is followed by one of padding.
        at = body + size + (size & 1);
    }
    return {};
}

const SpeechCorpus& speechCorpus() {
    static const SpeechCorpus corpus = gather();
    return corpus;
}

} // namespace lirabel::test
