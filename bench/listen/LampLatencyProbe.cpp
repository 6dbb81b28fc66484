// SPDX-License-Identifier: GPL-3.0-or-later
// Onset to lamp through the whole way a played note takes: the synthesizer's render of each
// question's note is played into the sound server's null output (whose monitor the running program
// records as its microphone), and the window's lamps are read back from the X server until one
// lights. The onset is the moment the server plays the clip's note-on sample (the playback latency
// the server reports just before that sample is written), and also the moment the monitor delivers
// that sample to a second listener like the program; the lamp is the first poll that finds it lit.
// All are on the monotonic clock. For each note the listener's own decision on the same clip,
// run here in-process, is printed beside it, so the difference is what capture, the hand-over to
// the event thread and the repaint add.
//
//     lirabel_lamp_latency_probe STAFF RANGE WINDOW [COUNT]
//
// STAFF and RANGE are the window's choices (Option1, Option2) the program was started with, in
// table order; WINDOW is its X window id. PULSE_SERVER and DISPLAY name the servers; the null
// output is "lirabel_null". One line per question on stdout:
//     note STAFF_NAME INSTRUMENT MIDI green|red|none PLAYED_MS HEARD_MS DECISION_MS
// PLAYED_MS and HEARD_MS from the onset as played and as delivered to the lamp ("-" for none),
// DECISION_MS the listener's in-process onset to decision on the same clip.

#include "NoteRenders.h"
#include "drill/QuestionSets.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using lirabel::test::RenderedNote;

constexpr int rate = 48000;
constexpr std::size_t block = 240; // 5 ms of samples per write

// Window points of the lamps, and the band above them that holds the staff and its note: when that
// band changes, the question has moved on.
constexpr int greenX = 152, greenY = 325, redX = 208, redY = 325;
constexpr int bandHeight = 300;

const char* staffName(int staff) {
    static const char* const names[] = {"treble", "bass", "trumpet", "bugle", "flute"};
    return staff >= 0 && staff < 5 ? names[staff] : "";
}

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Plays one clip at a time into the null output and silence between clips, so the server's clock
// never stops and the program hears an unbroken room.
class Player {
public:
    Player() {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, rate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(4 * block * sizeof(float)); // 20 ms ahead
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        int error = 0;
        stream_ = pa_simple_new(nullptr, "lirabel-lamp-probe", PA_STREAM_PLAYBACK, "lirabel_null",
                                "played note", &format, nullptr, &attr, &error);
        if (!stream_) {
            std::fprintf(stderr, "no playback stream: %s\n", pa_strerror(error));
            return;
        }
        thread_ = std::thread([this] { run(); });
    }
    ~Player() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (stream_) pa_simple_free(stream_);
    }
    bool ok() const { return stream_ != nullptr; }

    // Starts `clip`; returns at once. onset() is known once its note-on sample has been written.
    void play(const RenderedNote& clip) {
        std::lock_guard lock(mutex_);
        clip_ = &clip;
        position_ = 0;
        onset_.reset();
        done_ = false;
    }
    std::optional<Clock::time_point> onset() {
        std::lock_guard lock(mutex_);
        return onset_;
    }
    bool done() {
        std::lock_guard lock(mutex_);
        return done_;
    }

private:
    void run() {
        const std::vector<float> silence(block, 0.0f);
        while (!stop_) {
            const float* data = silence.data();
            std::size_t count = block;
            bool atOnset = false;
            {
                std::lock_guard lock(mutex_);
                if (clip_) {
                    const std::size_t end = clip_->samples.size();
                    std::size_t stopAt = std::min(end, position_ + block);
                    // Split the write at the note-on, so the latency asked after it is the onset's.
                    if (position_ < clip_->onsetSample && stopAt > clip_->onsetSample)
                        stopAt = clip_->onsetSample;
                    data = clip_->samples.data() + position_;
                    count = stopAt - position_;
                    position_ = stopAt;
                    atOnset = position_ == clip_->onsetSample;
                    if (position_ >= end) {
                        clip_ = nullptr;
                        done_ = true;
                    }
                }
            }
            int error = 0;
            if (pa_simple_write(stream_, data, count * sizeof(float), &error) < 0) {
                std::fprintf(stderr, "playback failed: %s\n", pa_strerror(error));
                return;
            }
            if (atOnset) {
                const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
                const auto at = Clock::now() + std::chrono::microseconds(latency);
                std::lock_guard lock(mutex_);
                onset_ = at;
            }
        }
    }

    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    const RenderedNote* clip_ = nullptr;
    std::size_t position_ = 0;
    std::optional<Clock::time_point> onset_;
    bool done_ = true;
};

// Records the null output's monitor as a second microphone beside the program's, asking the server
// for the same 256-sample fragments, so the null output keeps the block length the program alone
// would give it: the moment the clip's first audible sample at or after its note-on reaches a
// listener like the program, moved back to the note-on. The null output hands its monitor each
// block as it renders it, ahead of the moment it counts as played, so this comes before the played
// onset by up to one block.
class Listener {
public:
    Listener() {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, rate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(fragment * sizeof(float));
        int error = 0;
        stream_ = pa_simple_new(nullptr, "lirabel-lamp-probe", PA_STREAM_RECORD, "lirabel_null.monitor",
                                "onset listener", &format, nullptr, &attr, &error);
        if (!stream_) {
            std::fprintf(stderr, "no record stream: %s\n", pa_strerror(error));
            return;
        }
        thread_ = std::thread([this] { run(); });
    }
    ~Listener() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (stream_) pa_simple_free(stream_);
    }
    bool ok() const { return stream_ != nullptr; }

    // Looks for the next sample louder than `threshold`; the onset lies `offset` seconds from it
    // (negative: before it).
    void arm(float threshold, double offset) {
        std::lock_guard lock(mutex_);
        threshold_ = threshold;
        offset_ = offset;
        heard_.reset();
        armed_ = true;
    }
    std::optional<Clock::time_point> heard() {
        std::lock_guard lock(mutex_);
        return heard_;
    }

private:
    static constexpr std::size_t fragment = 256; // as the program asks for
    static constexpr std::size_t piece = 48;     // read from what has arrived, 1 ms at a time

    void run() {
        std::vector<float> buffer(piece);
        while (!stop_) {
            int error = 0;
            if (pa_simple_read(stream_, buffer.data(), piece * sizeof(float), &error) < 0) {
                std::fprintf(stderr, "recording failed: %s\n", pa_strerror(error));
                return;
            }
            const auto now = Clock::now();
            std::lock_guard lock(mutex_);
            if (!armed_) continue;
            for (float x : buffer)
                if (std::abs(x) > threshold_) {
                    heard_ = now + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(offset_));
                    armed_ = false;
                    break;
                }
        }
    }

    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    bool armed_ = false;
    float threshold_ = 1.0f;
    double offset_ = 0.0;
    std::optional<Clock::time_point> heard_;
};

// The first sample at or after the note-on that stands clear of the lead-in's residue, and that
// threshold; the listener finds the same sample in what the monitor delivers.
std::pair<std::size_t, float> firstAudible(const RenderedNote& clip) {
    float residue = 0.0f;
    for (std::size_t i = 0; i < clip.onsetSample; ++i) residue = std::max(residue, std::abs(clip.samples[i]));
    const float threshold = std::max(1e-3f, 4.0f * residue);
    for (std::size_t i = clip.onsetSample; i < clip.samples.size(); ++i)
        if (std::abs(clip.samples[i]) > threshold) return {i, threshold};
    return {clip.onsetSample, threshold};
}

class Window {
public:
    explicit Window(xcb_window_t id) : id_(id), c_(xcb_connect(nullptr, nullptr)) {}
    ~Window() { xcb_disconnect(c_); }
    bool ok() const { return !xcb_connection_has_error(c_); }

    enum class Lamp { none, green, red };
    Lamp lamp() {
        // Both points in one round trip.
        const auto g = xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, id_, greenX, greenY, 1, 1, ~0u);
        const auto r = xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, id_, redX, redY, 1, 1, ~0u);
        const auto green = rgb(g), red = rgb(r);
        // Lit lamps are pure; idle ones are pale (192 in the other channels).
        if (green && (*green)[0] < 64 && (*green)[1] > 200 && (*green)[2] < 64) return Lamp::green;
        if (red && (*red)[0] > 200 && (*red)[1] < 64 && (*red)[2] < 64) return Lamp::red;
        return Lamp::none;
    }
    std::vector<std::uint8_t> band() {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id_), nullptr), &std::free);
        if (!g) return {};
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> img(
            xcb_get_image_reply(
                c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, id_, 0, 0, g->width, bandHeight, ~0u),
                nullptr),
            &std::free);
        if (!img) return {};
        const std::uint8_t* p = xcb_get_image_data(img.get());
        return {p, p + xcb_get_image_data_length(img.get())};
    }

private:
    std::optional<std::array<int, 3>> rgb(xcb_get_image_cookie_t cookie) {
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> img(
            xcb_get_image_reply(c_, cookie, nullptr), &std::free);
        if (!img) return std::nullopt;
        const std::uint8_t* p = xcb_get_image_data(img.get());
        return std::array<int, 3>{p[2], p[1], p[0]}; // 24/32-bit TrueColor: B G R x
    }

    xcb_window_t id_;
    xcb_connection_t* c_;
};

template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds timeout, std::chrono::microseconds step = 1ms) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        if (pred()) return true;
        std::this_thread::sleep_for(step);
    }
    return pred();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: lirabel_lamp_latency_probe STAFF RANGE WINDOW [COUNT]\n");
        return 2;
    }
    const int staff = std::atoi(argv[1]);
    const int range = std::atoi(argv[2]);
    const auto windowId = static_cast<xcb_window_t>(std::strtoul(argv[3], nullptr, 0));
    const auto set = lirabel::questionSetFor(staff, range);
    std::size_t count = set.rows.size();
    if (argc > 4) count = std::min<std::size_t>(count, std::strtoul(argv[4], nullptr, 10));
    if (set.rows.empty()) {
        std::fprintf(stderr, "staff %d has no range %d\n", staff, range);
        return 2;
    }

    std::map<int, const RenderedNote*> clips;
    const auto table = lirabel::test::renderStaffRanges();
    for (const auto& n : table)
        if (n.staff == staffName(staff)) clips[n.note] = &n;
    if (clips.empty()) {
        std::fprintf(stderr, "no General MIDI soundfont installed\n");
        return 1;
    }

    Window window(windowId);
    Listener listener;
    Player player;
    if (!window.ok() || !player.ok() || !listener.ok()) return 1;
    std::this_thread::sleep_for(500ms); // the stream runs, and the program hears a steady room

    for (std::size_t i = 0; i < count; ++i) {
        const int note = 60 + set.rows[i].semitone;
        const RenderedNote& clip = *clips.at(note);
        const auto own = lirabel::test::listenTo(clip.samples, note);
        const double onsetMs = 1000.0 * static_cast<double>(clip.onsetSample) / rate;
        const double decision = own.judgements.empty() ? -1.0 : own.judgements.front().decidedMs - onsetMs;

        waitUntil([&] { return window.lamp() == Window::Lamp::none; }, 5000ms, 5ms);
        const auto before = window.band();
        const auto [audible, threshold] = firstAudible(clip);
        listener.arm(threshold, -static_cast<double>(audible - clip.onsetSample) / rate);
        player.play(clip);
        Window::Lamp lit = Window::Lamp::none;
        waitUntil([&] { return (lit = window.lamp()) != Window::Lamp::none; },
                  std::chrono::milliseconds(1000 * clip.samples.size() / rate + 1500));
        const auto litAt = Clock::now();
        const auto onset = player.onset();
        const auto heard = listener.heard();
        waitUntil([&] { return player.done(); }, 5000ms, 5ms);
        // A right answer moves on once the note has died away; wait for it before the next clip.
        const bool movedOn = waitUntil([&] { return window.band() != before; }, 3000ms, 10ms);

        std::printf("note %s %s %d %s ", clip.staff.c_str(), clip.instrument.c_str(), note,
                    lit == Window::Lamp::green ? "green"
                    : lit == Window::Lamp::red ? "red"
                                               : "none");
        for (const auto& from : {onset, heard}) {
            if (lit != Window::Lamp::none && from)
                std::printf("%.1f ", msBetween(*from, litAt));
            else
                std::printf("- ");
        }
        std::printf("%.1f\n", decision);
        std::fflush(stdout);
        if (!movedOn) {
            std::fprintf(stderr, "question %zu did not move on; the rest would be out of step\n", i + 1);
            return 3;
        }
    }
    return 0;
}
