// Frame pacing at 60 fps in a real window: the engine's limiter against a
// naive peer that sleeps a fixed 16 ms after each frame. Reports the median
// and 99th percentile of |interval - 16.667 ms| and process CPU time per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "engine/core/FrameRateLimiter.h"
#include "engine/core/MainConfig.h"

namespace {

constexpr int kFrames = 600;
constexpr double kIdeal = 1000.0 / 60.0;

// CPU time of the whole process, summed over its threads. Time asleep adds nothing, so a wait that
// spins shows up here and one that sleeps does not.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Window {
    Window() {
        SDL_Init(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("pacing", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_SHOWN);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        SDL_SetRenderDrawColor(renderer, 128, 128, 128, 255);
    }
    ~Window() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    void frame() {
        SDL_PumpEvents();
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

template <typename Wait>
void measure(benchmark::State& state, Wait&& wait) {
    Window w;
    // One test covers both handles: without a window SDL creates no renderer. Returning here also
    // keeps the statistics below from working on an empty vector.
    if (!w.renderer) {
        state.SkipWithError("no window (needs a display)");
        return;
    }
    std::vector<double> deviations;
    double cpu = 0.0;
    for (auto _ : state) {
        deviations.clear();
        const double cpuStart = cpuSeconds();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        uint64_t last = SDL_GetPerformanceCounter();
        for (int i = 0; i < kFrames; ++i) {
            w.frame();
            wait();
            const uint64_t now = SDL_GetPerformanceCounter();
            // Early and late frames count alike: an interval of 18 ms gives 1.33 and one of 15 ms
            // gives 1.67.
            deviations.push_back(std::fabs(static_cast<double>(now - last) * 1000.0 / freq - kIdeal));
            last = now;
        }
        cpu = cpuSeconds() - cpuStart;
    }
    deviations.erase(deviations.begin());  // the first interval has no anchor yet
    // Of 600 intervals 599 remain. Once sorted, index 299 is the median and index 593 (599 * 0.99
    // = 593.01, cut down) the 99th percentile.
    std::sort(deviations.begin(), deviations.end());
    state.counters["median_dev_ms"] = deviations[deviations.size() / 2];
    state.counters["p99_dev_ms"] = deviations[static_cast<size_t>(static_cast<double>(deviations.size()) * 0.99)];
    state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / kFrames;
}

void BM_Pacing_FrameRateLimiter(benchmark::State& state) {
    MainConfig::setFileReader(nullptr);
    MainConfig::createManager();  // 60 fps
    FrameRateLimiter* limiter = nullptr;
    measure(state, [&] {
        // Built at the first wait, after the first frame is presented, so its construction falls
        // into the interval that measure() drops. In a skipped run it stays null and the delete
        // below does nothing.
        if (!limiter) limiter = new FrameRateLimiter();
        limiter->waitForNextFrame();
    });
    delete limiter;
    MainConfig::destroyManager();
}

void BM_Pacing_PeerFixedDelay16(benchmark::State& state) {
    measure(state, [] { SDL_Delay(16); });
}

}  // namespace

// One iteration is already 600 frames, about ten seconds at 60 fps, so the library is kept from
// choosing a higher count. Real time is reported because sleeping uses no CPU time.
BENCHMARK(BM_Pacing_FrameRateLimiter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pacing_PeerFixedDelay16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
