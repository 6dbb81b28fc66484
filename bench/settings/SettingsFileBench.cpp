// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings file adds to the program's start (Load: every choice read) and to its close
// (Unload: every choice written), with the real file on disk: a normal file, and damaged files of
// 10 and 50 MB (random bytes, with the choices' own lines in front or without them, when every
// choice is added) whose every other byte must stay. Arguments: damaged bytes, choices present.
#include "FakePlatform.h"
#include "options/StartupShutdown.h"
#include "platform/ini/IniProfileFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace lirabel::test {
namespace {

const std::string choices = "[WinPos]\nLeft=100\nTop=80\n[Config]\nOption1=2\nOption2=1\nCheck1=1\n"
                            "Check2=0\nCheck3=0\nCheck4=1\nCheck5=1\n";

std::string settingsText(std::int64_t damagedBytes, bool withChoices) {
    std::string text = withChoices ? choices : std::string();
    std::mt19937 random(25);
    text.reserve(text.size() + static_cast<std::size_t>(damagedBytes));
    for (std::int64_t i = 0; i < damagedBytes; ++i) text.push_back(static_cast<char>(random() & 0xFF));
    return text;
}

struct FileRun {
    explicit FileRun(const std::string& path)
        : midi(&events, 1), file([path] { return path; }),
          app(Services{events, midi, file, placement, random}) {
        events.attach(app);
    }
    FakeEvents events;
    RecordingMidi midi;
    platform::IniProfileFile file;
    FakePlacement placement;
    ScriptedRandom random;
    Lirabel app;
};

class SettingsFile {
public:
    SettingsFile(std::int64_t damagedBytes, bool withChoices)
        : text_(settingsText(damagedBytes, withChoices)) {
        char folder[] = "/tmp/lirabel-bench-XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        folder_ = folder;
        path_ = folder_ + "/Lirabel.ini";
    }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;
    ~SettingsFile() {
        ::unlink(path_.c_str());
        ::rmdir(folder_.c_str());
    }
    void lay() const { std::ofstream(path_, std::ios::binary | std::ios::trunc) << text_; }
    const std::string& path() const { return path_; }

private:
    std::string text_;
    std::string folder_;
    std::string path_;
};

// Load as the program starts: the window position, the staff, the range, the boxes, the listening.
void BM_LoadReadsTheChoices(benchmark::State& state) {
    SettingsFile file(state.range(0), state.range(1) != 0);
    file.lay();
    for (auto _ : state) {
        FileRun run(file.path());
        formLoad(run.app);
        benchmark::DoNotOptimize(run.app.form.option1Selected());
        state.PauseTiming();
        run.app.closed = true; // no save on the way out of this round
        state.ResumeTiming();
    }
}

// Unload after the window was moved: every choice written, the damaged bytes kept.
void BM_UnloadWritesTheChoices(benchmark::State& state) {
    SettingsFile file(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        file.lay();
        FileRun run(file.path());
        formLoad(run.app);
        run.placement.normal = platform::Point{321, 123};
        state.ResumeTiming();
        formUnload(run.app);
    }
}

constexpr std::int64_t megabyte = 1 << 20;

BENCHMARK(BM_LoadReadsTheChoices)
    ->Args({0, 1})
    ->Args({10 * megabyte, 1})
    ->Args({50 * megabyte, 1})
    ->Args({50 * megabyte, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_UnloadWritesTheChoices)
    ->Args({0, 1})
    ->Args({10 * megabyte, 1})
    ->Args({50 * megabyte, 1})
    ->Args({50 * megabyte, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace lirabel::test
