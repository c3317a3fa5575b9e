/*
 * Recognises the key presses that switch the screen mode, pulls them out of SDL's event queue, and
 * works out the drawing scale for an output size.
 */
#include "engine/mainloop/ScreenMode.h"

#include <algorithm>

namespace ScreenMode {

bool isSwitchKey(const SDL_KeyboardEvent& key) {
    if (key.type != SDL_KEYDOWN || key.repeat) return false;
    if (key.keysym.sym == SDLK_F11) return true;
    const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
    return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

namespace {
// SDL_FilterEvents keeps an event when this returns 1 and drops it on 0; `taken` points at the
// caller's counter.
int takeIfSwitchKey(void* taken, SDL_Event* event) {
    if (event->type != SDL_KEYDOWN || !isSwitchKey(event->key)) return 1;
    ++*static_cast<int*>(taken);
    return 0;
}
}  // namespace

int takeSwitchKeys() {
    int taken = 0;
    SDL_FilterEvents(&takeIfSwitchKey, &taken);
    return taken;
}

// For 1920x1200 over 1280x720 the ratios are 1.5 and about 1.67: letterboxed takes 1.5, stretched
// 1.67.
float fittedScale(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight, bool keepShape) {
    if (outputWidth <= 0 || outputHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) return 1.0f;
    const double across = static_cast<double>(outputWidth) / logicalWidth;
    const double down = static_cast<double>(outputHeight) / logicalHeight;
    const double scale = keepShape ? std::min(across, down) : std::max(across, down);
    return std::max(1.0f, static_cast<float>(scale));
}

}  // namespace ScreenMode
