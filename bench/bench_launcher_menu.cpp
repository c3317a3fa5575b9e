// The launcher on its bundled data, in process, with the software renderer:
//   StartupToFirstFrame: construction of the launcher (engine start-up, the
//     starting act with both menus, the language) up to the first presented
//     frame, then shut-down outside the timing; against the floor of creating
//     a bare window and renderer and presenting one cleared frame.
//   IdleMenuFrame: one frame of the menu with nothing happening (draw,
//     input, logic, sound; no frame-rate wait), against the floor of a
//     cleared and presented frame of the same size; IdleMenuFrameRedrawingAll
//     is the same frame drawn whole every time.
// Run from the repository root (the folder holding resources/); ./dev bench
// does. Reports medians over repetitions, and the resident memory of the
// process with the menu loaded.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "launcher/TGLAUNCHER_MainLoop.h"

namespace {

using Clock = std::chrono::steady_clock;

void useSoftwareRenderer() {
    // The timings are for the software renderer on an invisible window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

void BM_Launcher_StartupToFirstFrame(benchmark::State& state) {
    useSoftwareRenderer();
    for (auto _ : state) {
        const auto start = Clock::now();
        auto loop = std::make_unique<TGLAUNCHER_MainLoop>();
        loop->drawFrame();
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (loop->initStatus() != MAINLOOP_OK) state.SkipWithError("start-up failed");
        loop.reset();
    }
}
BENCHMARK(BM_Launcher_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_Floor_BareWindowFirstFrame(benchmark::State& state) {
    useSoftwareRenderer();
    for (auto _ : state) {
        const auto start = Clock::now();
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
        SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 540, SDL_WINDOW_SHOWN);
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
}
BENCHMARK(BM_Floor_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

// The idle frame as the launcher runs it (drawing what changed: the mist
// moves a pixel every six frames or so), and redrawing everything each
// frame as a reference.
void idleMenuFrames(benchmark::State& state, bool changeTracking) {
    useSoftwareRenderer();
    TGLAUNCHER_MainLoop loop;
    if (loop.initStatus() != MAINLOOP_OK) {
        state.SkipWithError("start-up failed");
        return;
    }
    loop.setChangeTracking(changeTracking);
    loop.drawFrame();
    loop.updateLogic(16);  // the language message shows one menu
    for (auto _ : state) {
        SDL_PumpEvents();
        loop.drawFrame();
        loop.dispatchInput();
        loop.updateLogic(16);
    }
    state.counters["rss_MB"] = residentMegabytes();
    state.counters["presented_per_frame"] = benchmark::Counter(static_cast<double>(loop.presentedFrames()),
                                                                benchmark::Counter::kAvgIterations);
}

void BM_Launcher_IdleMenuFrame(benchmark::State& state) { idleMenuFrames(state, true); }
BENCHMARK(BM_Launcher_IdleMenuFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Launcher_IdleMenuFrameRedrawingAll(benchmark::State& state) { idleMenuFrames(state, false); }
BENCHMARK(BM_Launcher_IdleMenuFrameRedrawingAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Floor_ClearAndPresentFrame(benchmark::State& state) {
    useSoftwareRenderer();
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 540, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    for (auto _ : state) {
        SDL_PumpEvents();
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    state.counters["rss_MB"] = residentMegabytes();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_Floor_ClearAndPresentFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Trace lines to the console would dominate the start-up time.
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
