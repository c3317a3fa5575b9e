#include "engine/mainloop/DisplayScale.h"

#include <cmath>
#include <cstdlib>

namespace DisplayScale {

void requestScaledWindows() {
    // The manifest declares per-monitor awareness; this says the same to
    // SDL. SDL's own scaling of window sizes stays off: with it, the
    // software renderer's frame keeps the unscaled size and fills only part
    // of the window. The factor from the display's DPI sizes the window
    // instead.
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "0");
}

float factorFromText(const char* text) {
    if (!text || !*text) return 1.0f;
    char* end = nullptr;
    const float factor = std::strtof(text, &end);
    if (*end != '\0' || !std::isfinite(factor) || factor < 1.0f || factor > 4.0f) return 1.0f;
    return factor;
}

float factorFromDpi(float dpi) {
    if (!std::isfinite(dpi) || dpi <= 0.0f) return 1.0f;
    const float factor = std::round(dpi / 96.0f * 100.0f) / 100.0f;
    return std::fmin(4.0f, std::fmax(1.0f, factor));
}

float requestedFactor() {
    const char* text = std::getenv("TG_DISPLAY_SCALE");
    if (text && *text) return factorFromText(text);
#ifdef _WIN32
    // The display the centred window opens on. The horizontal figure is the
    // one the desktop scales by (the diagonal one may be measured instead).
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0) return factorFromDpi(dpi);
#endif
    return 1.0f;
}

float measure(SDL_Window* window, SDL_Renderer* renderer, float factor) {
    int windowW = 0, windowH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    if (SDL_GetRendererOutputSize(renderer, &pixelsW, &pixelsH) != 0) return factor;
    return measuredScale(windowW, windowH, pixelsW, pixelsH, factor);
}

float measuredScale(int windowW, int windowH, int pixelsW, int pixelsH, float factor) {
    if (windowW <= 0 || windowH <= 0) return factor;
    const float ratio = std::fmin(static_cast<float>(pixelsW) / static_cast<float>(windowW),
                                  static_cast<float>(pixelsH) / static_cast<float>(windowH));
    // Snapped to hundredths: 1.5 stays 1.5 through an odd pixel of rounding.
    return std::round(ratio * factor * 100.0f) / 100.0f;
}

}  // namespace DisplayScale
