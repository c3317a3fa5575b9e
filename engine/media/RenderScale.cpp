#include "engine/media/RenderScale.h"

#include <cmath>

namespace {
float scale = 1.0f;
// Its address marks the scaled targets through the texture's user data.
char scaledTargetMarker = 0;
}  // namespace

namespace RenderScale {

float outputScale() { return scale; }

void setOutputScale(float value) { scale = (std::isfinite(value) && value > 1.0f) ? value : 1.0f; }

int scaledSide(int logicalSide) { return static_cast<int>(std::lround(static_cast<double>(logicalSide) * scale)); }

void markScaledTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (!renderer || !texture) return;
    SDL_SetTextureUserData(texture, &scaledTargetMarker);
    // A format the renderer lacks is drawn through a texture of its own
    // format behind this one; that is the target SDL reports, so code that
    // saves and restores the target hands that one back. It is marked too.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, texture) == 0) {
        if (SDL_Texture* reported = SDL_GetRenderTarget(renderer)) SDL_SetTextureUserData(reported, &scaledTargetMarker);
    }
    selectRenderTarget(renderer, previous);
}

int selectRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    const int result = SDL_SetRenderTarget(renderer, texture);
    if (result == 0 && texture && SDL_GetTextureUserData(texture) == &scaledTargetMarker)
        SDL_RenderSetScale(renderer, scale, scale);
    return result;
}

void sampleNearestWhenUnscaled(SDL_Texture* texture) {
    if (texture && scale == 1.0f) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
}

}  // namespace RenderScale
