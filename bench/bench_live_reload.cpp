// Live reload (`tg-launcher --watch`) on a copy of the bundled data, in
// process, with the software renderer on an invisible window:
//   SaveToNewFrame: from the save of an edited scene file (a save by
//     rename) to the first frame presented with the new data: the watch's
//     100 ms of rest, the check in a child process, the reload in place and
//     the frame. Against two floors: BareCheck, the same check run alone
//     (the child process `tg-launcher --check`), and FreshStart, a start of
//     the launcher up to its first frame.
//   ReloadInPlace: the reload alone (what the frame loop stops for) and the
//     frame drawn after it.
// Run from the repository root (the folder holding resources/); ./dev bench
// does. The copy lives in a temporary folder of its own.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/mainloop/LiveReload.h"
#include "launcher/TGLAUNCHER_MainLoop.h"
#include "launcher/WatchCheck.h"
#include "launcher/WatchSetup.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void useSoftwareRenderer() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// The bundled data in a folder of its own, the current folder meanwhile.
class DataCopy {
public:
    DataCopy() {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("tg_bench_live_reload_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(previous_ / "resources", dir_ / "resources", fs::copy_options::recursive);
        fs::current_path(dir_);
        scene_ = dir_ / "resources/launcher/menu_hun.scene";
        std::ifstream in(scene_, std::ios::binary);
        text_.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~DataCopy() {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    // The title moves between two places, saved as an editor saves.
    void saveEdit(bool lower) const {
        std::string text = text_;
        text.replace(text.find("position = 347, 14"), 18, lower ? "position = 347, 40" : "position = 347, 14");
        const fs::path temporary = scene_.string() + ".tmp";
        std::ofstream(temporary, std::ios::binary) << text;
        fs::rename(temporary, scene_);
    }
    std::string folder() const { return dir_.string(); }

private:
    fs::path previous_, dir_, scene_;
    std::string text_;
};

void frame(TGLAUNCHER_MainLoop& loop) {
    SDL_PumpEvents();
    loop.liveReloadStep();
    loop.drawFrame();
    loop.dispatchInput();
    loop.updateLogic(16);
}

void BM_LiveReload_SaveToNewFrame(benchmark::State& state) {
    useSoftwareRenderer();
    DataCopy data;
    TGLAUNCHER_MainLoop loop;
    if (loop.initStatus() != MAINLOOP_OK || !startWatching(loop, TG_LAUNCHER_PATH)) {
        state.SkipWithError("start-up failed");
        return;
    }
    LiveReload* live = loop.liveReload();
    // The first check (of the data as started) and the watch settle.
    for (auto until = Clock::now() + std::chrono::seconds(3); Clock::now() < until && live->watch().checksRun() == 0;)
        frame(loop);
    bool lower = true;
    for (auto _ : state) {
        const uint64_t reloads = live->reloads();
        const auto start = Clock::now();
        data.saveEdit(lower);
        lower = !lower;
        // The frame loop runs as the launcher's does, a frame every 16 ms
        // or so; the frame that carries out the reload presents its result.
        while (live->reloads() == reloads && Clock::now() - start < std::chrono::seconds(10)) {
            frame(loop);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (live->reloads() == reloads) state.SkipWithError("no reload within 10 s");
        // Changes must rest before the next save counts as one.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        frame(loop);
    }
}
BENCHMARK(BM_LiveReload_SaveToNewFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Floor_BareCheck(benchmark::State& state) {
    DataCopy data;
    for (auto _ : state) {
        const DataCheckOutcome outcome = checkInChildProcess(TG_LAUNCHER_PATH, data.folder(), true);
        if (!outcome.clean) state.SkipWithError("the bundled data did not check clean");
    }
}
BENCHMARK(BM_Floor_BareCheck)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Floor_FreshStart(benchmark::State& state) {
    useSoftwareRenderer();
    DataCopy data;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto loop = std::make_unique<TGLAUNCHER_MainLoop>();
        loop->drawFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        loop.reset();
    }
}
BENCHMARK(BM_Floor_FreshStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LiveReload_ReloadInPlace(benchmark::State& state) {
    useSoftwareRenderer();
    DataCopy data;
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    for (auto _ : state) {
        loop.reloadData();
        loop.drawFrame();
    }
}
BENCHMARK(BM_LiveReload_ReloadInPlace)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
