#pragma once
// A left-button pointer event on SDL's queue, as a user's would arrive:
// motion to x, y, or the button going down or up there.
#include <SDL.h>

#include <cstdint>

namespace tgtest {

inline void postMouse(uint32_t type, int x, int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

}  // namespace tgtest
