#include "engine/mainloop/DisplayScale.h"

#include <cmath>
#include <cstdlib>

namespace DisplayScale {

void requestScaledWindows() {
    // The manifest declares per-monitor awareness; this makes SDL size the
    // window in scaled units, so it opens 1.5 times larger at 150 %.
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "1");
}

float requestedFactor() {
    const char* text = std::getenv("TG_DISPLAY_SCALE");
    if (!text || !*text) return 1.0f;
    char* end = nullptr;
    const float factor = std::strtof(text, &end);
    if (*end != '\0' || !std::isfinite(factor) || factor < 1.0f || factor > 4.0f) return 1.0f;
    return factor;
}

float measure(SDL_Window* window, SDL_Renderer* renderer, float factor) {
    int windowW = 0, windowH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    if (SDL_GetRendererOutputSize(renderer, &pixelsW, &pixelsH) != 0 || windowW <= 0 || windowH <= 0) return factor;
    const float ratio = std::fmin(static_cast<float>(pixelsW) / static_cast<float>(windowW),
                                  static_cast<float>(pixelsH) / static_cast<float>(windowH));
    // Snapped to hundredths: 1.5 stays 1.5 through an odd pixel of rounding.
    return std::round(ratio * factor * 100.0f) / 100.0f;
}

}  // namespace DisplayScale
