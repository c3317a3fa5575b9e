#pragma once
// Switching the renderer to an off-screen texture and back. SDL keeps no
// clip rectangle across a switch to a texture, so a caller drawing into a
// clipped target (the main loop redrawing part of the screen) would lose
// its clip when a layer paints its own cached picture; the saved state puts
// target and clip back together.
#include <SDL.h>

#include "engine/media/RenderScale.h"

struct SavedRenderTarget {
    SDL_Texture* target = nullptr;
    SDL_Rect clip{0, 0, 0, 0};
    bool clipped = false;
};

inline SavedRenderTarget currentRenderTarget(SDL_Renderer* renderer) {
    SavedRenderTarget saved;
    saved.target = SDL_GetRenderTarget(renderer);
    saved.clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    if (saved.clipped) SDL_RenderGetClipRect(renderer, &saved.clip);
    return saved;
}

inline void restoreRenderTarget(SDL_Renderer* renderer, const SavedRenderTarget& saved) {
    if (SDL_GetRenderTarget(renderer) != saved.target) RenderScale::selectRenderTarget(renderer, saved.target);
    SDL_RenderSetClipRect(renderer, saved.clipped ? &saved.clip : nullptr);
}
