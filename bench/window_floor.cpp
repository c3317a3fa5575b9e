// The floor for the whole-program measurement: the least a program costs that
// shows a window and presents it at a steady rate. A bare SDL window with the
// renderer flags the engine uses (SDL_RENDER_DRIVER picks the renderer, as it
// does for tg-launcher), cleared and presented every frame, events drained,
// paced by sleeping to absolute deadlines. TG_FRAME_TIMES=FILE records when
// each frame begins, in the engine's format. It runs until it is asked to quit
// (window closed, SIGTERM or SIGINT).
//
//   window_floor WIDTH HEIGHT FPS
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/FrameTimeLog.h"
#include "engine/core/Platform.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT FPS\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int fps = std::atoi(argv[3]);
    if (width <= 0 || height <= 0 || fps <= 0 || fps > 1000) {
        std::fprintf(stderr, "window_floor: bad size or rate\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 128, 128, 128, 255);

    std::unique_ptr<FrameTimeLog> frameTimes;
    if (const char* path = SDL_getenv("TG_FRAME_TIMES"); path && *path) frameTimes = FrameTimeLog::create(path);

    uint64_t start = platform::monotonicMicroseconds();
    uint64_t frame = 0;
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        ++frame;
        const uint64_t deadline = start + frame * 1000000u / static_cast<uint64_t>(fps);
        platform::sleepUntil(deadline);
        const uint64_t now = platform::monotonicMicroseconds();
        if (now > deadline + 1000) start = now, frame = 0;  // fell behind: start afresh
        if (frameTimes) frameTimes->record(now);
    }
    frameTimes.reset();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
