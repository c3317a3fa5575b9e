// The launcher on its bundled data, in process, once with SDL's software
// renderer (offscreen video driver) and once with the default renderer in
// an X window (OpenGL; needs a display, ./dev bench gives one):
//   StartupToFirstFrame: construction of the launcher (engine start-up, the
//     starting act with both menus, the language) up to the first presented
//     frame, then shut-down outside the timing; against the floor of creating
//     a bare window and renderer and presenting one cleared frame.
//     StartupDecodingOnTheMainThread is the same start-up with no worker
//     decoding the pictures ahead. StartupBesideFloor runs the two start-ups
//     in turns, so that each pair meets the machine in the same state, and
//     reports the median of the pairs' ratios. StartupFreshProcess does the
//     same with each start-up in a process of its own (this program started
//     again): the first start in a process also loads and starts the
//     driver's libraries, and while a process has one thread the C library
//     takes no locks; later start-ups in one process have neither cost.
//   IdleMenuFrame: one frame of the menu with nothing happening (draw,
//     input, logic, sound; no frame-rate wait), against the floor of a
//     cleared and presented frame of the same size; IdleMenuFrameRedrawingAll
//     is the same frame drawn whole every time.
// CPU times are the whole process's (a GL driver rasterises on threads of
// its own). Run from the repository root (the folder holding resources/);
// ./dev bench does. Reports medians over repetitions, and the resident
// memory of the process with the menu loaded.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "launcher/TGLAUNCHER_MainLoop.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Renderer { Software, Default };

// Picks the video and render drivers for the next SDL start; false (with
// the benchmark skipped) when the default renderer has no display.
bool useRenderer(benchmark::State& state, Renderer renderer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (renderer == Renderer::Software) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        return true;
    }
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display for the default renderer");
        return false;
    }
    return true;
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

// Wall time is the measure; the process's CPU time for the same span is a
// counter beside it.
template <typename Body>
void timeStartUp(benchmark::State& state, Body body) {
    double cpu = 0.0;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        const auto start = Clock::now();
        auto teardown = body();
        const auto end = Clock::now();
        cpu += processCpuSeconds() - cpuStart;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!teardown) state.SkipWithError("start-up failed");
        teardown = nullptr;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
}

// The launcher up to its first presented frame; null when it could not
// start. Shut down when the result is let go.
std::shared_ptr<void> launcherToFirstFrame() {
    auto loop = std::make_shared<TGLAUNCHER_MainLoop>();
    loop->drawFrame();
    if (loop->initStatus() != MAINLOOP_OK) return nullptr;
    return loop;
}

// A bare window and renderer with one cleared frame presented.
std::shared_ptr<void> bareWindowFirstFrame() {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 540, SDL_WINDOW_SHOWN);
    SDL_Renderer* sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer) return nullptr;
    SDL_RenderClear(sdlRenderer);
    SDL_RenderPresent(sdlRenderer);
    return std::shared_ptr<void>(sdlRenderer, [window](void* r) {
        SDL_DestroyRenderer(static_cast<SDL_Renderer*>(r));
        SDL_DestroyWindow(window);
        SDL_Quit();
    });
}

void BM_Launcher_StartupToFirstFrame(benchmark::State& state, Renderer renderer) {
    if (!useRenderer(state, renderer)) return;
    MainLoop::setPicturePrefetch(true);
    timeStartUp(state, &launcherToFirstFrame);
}

void BM_Launcher_StartupDecodingOnTheMainThread(benchmark::State& state, Renderer renderer) {
    if (!useRenderer(state, renderer)) return;
    MainLoop::setPicturePrefetch(false);
    timeStartUp(state, &launcherToFirstFrame);
    MainLoop::setPicturePrefetch(true);
}

void BM_Floor_BareWindowFirstFrame(benchmark::State& state, Renderer renderer) {
    if (!useRenderer(state, renderer)) return;
    timeStartUp(state, &bareWindowFirstFrame);
}

double wallMs(std::shared_ptr<void> (*startUp)(), bool& ok) {
    const auto start = Clock::now();
    std::shared_ptr<void> running = startUp();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ok = ok && running != nullptr;
    return ms;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2.0;
}

// One start-up in this process, for StartupFreshProcess: its wall time in
// milliseconds on standard output.
const char kStartOnce[] = "--start-once";

int startOnce(const std::string& kind) {
    std::shared_ptr<void> (*startUp)() = kind == "launcher" ? &launcherToFirstFrame : &bareWindowFirstFrame;
    bool ok = true;
    const double ms = wallMs(startUp, ok);
    std::printf("%.3f\n", ok ? ms : -1.0);
    return ok ? 0 : 1;
}

// Starts this program again for one start-up of the kind; its time, or a
// negative one when it failed.
double freshProcessMs(const char* kind) {
    int out[2];
    if (pipe(out) != 0) return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char self[] = "/proc/self/exe";
    std::string flag = kStartOnce, which = kind;
    char* args[] = {self, flag.data(), which.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char block[64];
    for (ssize_t got; spawned == 0 && (got = read(out[0], block, sizeof block)) > 0;) text.append(block, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return std::strtod(text.c_str(), nullptr);
}

// The launcher's and the bare window's start-ups, a pair per iteration:
// the time reported is the launcher's, and the counters the medians of
// each and of the pairs' ratios.
class StartupPairs {
public:
    // Which of the two goes first alternates.
    bool launcherFirst() const { return launcher_.size() % 2 == 0; }
    void add(benchmark::State& state, double ours, double bare) {
        launcher_.push_back(ours);
        bareWindow_.push_back(bare);
        ratios_.push_back(ours / bare);
        state.SetIterationTime(ours / 1000.0);
    }
    void report(benchmark::State& state, bool ok) const {
        if (!ok) state.SkipWithError("start-up failed");
        state.counters["launcher_ms"] = median(launcher_);
        state.counters["floor_ms"] = median(bareWindow_);
        state.counters["ratio"] = median(ratios_);
    }

private:
    std::vector<double> launcher_, bareWindow_, ratios_;
};

void BM_Launcher_StartupFreshProcess(benchmark::State& state, Renderer renderer) {
    if (!useRenderer(state, renderer)) return;
    StartupPairs pairs;
    bool ok = true;
    for (auto _ : state) {
        const bool launcherFirst = pairs.launcherFirst();
        const double first = freshProcessMs(launcherFirst ? "launcher" : "floor");
        const double second = freshProcessMs(launcherFirst ? "floor" : "launcher");
        const double ours = launcherFirst ? first : second, bare = launcherFirst ? second : first;
        ok = ok && ours > 0.0 && bare > 0.0;
        pairs.add(state, ours, bare);
    }
    pairs.report(state, ok);
}

// Each iteration starts the launcher and the bare window once, in turns
// (which goes first alternates); the time reported is the launcher's.
void BM_Launcher_StartupBesideFloor(benchmark::State& state, Renderer renderer) {
    if (!useRenderer(state, renderer)) return;
    MainLoop::setPicturePrefetch(true);
    StartupPairs pairs;
    bool ok = true;
    for (auto _ : state) {
        double ours = 0.0, bare = 0.0;
        if (pairs.launcherFirst()) {
            ours = wallMs(&launcherToFirstFrame, ok);
            bare = wallMs(&bareWindowFirstFrame, ok);
        } else {
            bare = wallMs(&bareWindowFirstFrame, ok);
            ours = wallMs(&launcherToFirstFrame, ok);
        }
        pairs.add(state, ours, bare);
    }
    pairs.report(state, ok);
}

// The idle frame as the launcher runs it (drawing what changed: the mist
// moves a pixel every six frames or so), and redrawing everything each
// frame as a reference.
void idleMenuFrames(benchmark::State& state, Renderer renderer, bool changeTracking) {
    if (!useRenderer(state, renderer)) return;
    TGLAUNCHER_MainLoop loop;
    if (loop.initStatus() != MAINLOOP_OK) {
        state.SkipWithError("start-up failed");
        return;
    }
    loop.setChangeTracking(changeTracking);
    for (int i = 0; i < 40; ++i) {  // the language shown, the backdrop formed
        SDL_PumpEvents();
        loop.drawFrame();
        loop.updateLogic(16);
    }
    const uint64_t presentedBefore = loop.presentedFrames();
    for (auto _ : state) {
        SDL_PumpEvents();
        loop.drawFrame();
        loop.dispatchInput();
        loop.updateLogic(16);
    }
    state.counters["rss_MB"] = residentMegabytes();
    state.counters["presented_per_frame"] = benchmark::Counter(static_cast<double>(loop.presentedFrames() - presentedBefore),
                                                                benchmark::Counter::kAvgIterations);
}

void BM_Launcher_IdleMenuFrame(benchmark::State& state, Renderer renderer) { idleMenuFrames(state, renderer, true); }
void BM_Launcher_IdleMenuFrameRedrawingAll(benchmark::State& state, Renderer renderer) { idleMenuFrames(state, renderer, false); }

void BM_Floor_ClearAndPresentFrame(benchmark::State& state, Renderer renderer) {
    if (!useRenderer(state, renderer)) return;
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 540, SDL_WINDOW_SHOWN);
    SDL_Renderer* sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    for (auto _ : state) {
        SDL_PumpEvents();
        SDL_RenderClear(sdlRenderer);
        SDL_RenderPresent(sdlRenderer);
    }
    state.counters["rss_MB"] = residentMegabytes();
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

#define TG_STARTUP_BENCH(fn, name, renderer)                                                                  \
    BENCHMARK_CAPTURE(fn, name, renderer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(20) \
        ->ReportAggregatesOnly(true)
#define TG_FRAME_BENCH(fn, name, renderer) \
    BENCHMARK_CAPTURE(fn, name, renderer)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)

#define TG_PAIRED_BENCH(fn, name, renderer) \
    BENCHMARK_CAPTURE(fn, name, renderer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(1)

TG_STARTUP_BENCH(BM_Launcher_StartupToFirstFrame, software, Renderer::Software);
TG_STARTUP_BENCH(BM_Launcher_StartupDecodingOnTheMainThread, software, Renderer::Software);
TG_STARTUP_BENCH(BM_Floor_BareWindowFirstFrame, software, Renderer::Software);
TG_PAIRED_BENCH(BM_Launcher_StartupBesideFloor, software, Renderer::Software);
TG_PAIRED_BENCH(BM_Launcher_StartupFreshProcess, software, Renderer::Software);
TG_STARTUP_BENCH(BM_Launcher_StartupToFirstFrame, gl, Renderer::Default);
TG_STARTUP_BENCH(BM_Launcher_StartupDecodingOnTheMainThread, gl, Renderer::Default);
TG_STARTUP_BENCH(BM_Floor_BareWindowFirstFrame, gl, Renderer::Default);
TG_PAIRED_BENCH(BM_Launcher_StartupBesideFloor, gl, Renderer::Default);
TG_PAIRED_BENCH(BM_Launcher_StartupFreshProcess, gl, Renderer::Default);
TG_FRAME_BENCH(BM_Launcher_IdleMenuFrame, software, Renderer::Software);
TG_FRAME_BENCH(BM_Launcher_IdleMenuFrameRedrawingAll, software, Renderer::Software);
TG_FRAME_BENCH(BM_Floor_ClearAndPresentFrame, software, Renderer::Software);
// A presented GL frame waits for the display's refresh: fewer iterations.
TG_FRAME_BENCH(BM_Launcher_IdleMenuFrame, gl, Renderer::Default)->Iterations(300);
TG_FRAME_BENCH(BM_Launcher_IdleMenuFrameRedrawingAll, gl, Renderer::Default)->Iterations(120);
TG_FRAME_BENCH(BM_Floor_ClearAndPresentFrame, gl, Renderer::Default)->Iterations(120);

}  // namespace

int main(int argc, char** argv) {
    // Trace lines to the console would dominate the start-up time.
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
    if (argc == 3 && std::string(argv[1]) == kStartOnce) return startOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
