#pragma once
// How large the window is in real pixels. Where the platform scales windows
// (Windows at 125 % or 150 % display scaling, Wayland), SDL gives window
// sizes in the desktop's scaled units and a drawable of the real pixel size.
// Where it does not (X11), TG_DISPLAY_SCALE=1.5 asks for the same by hand.
#include <SDL.h>

namespace DisplayScale {

// Before SDL starts: window sizes in scaled units where the platform has
// them.
void requestScaledWindows();
// The factor from TG_DISPLAY_SCALE (1 to 4), else 1.
float requestedFactor();
// Window pixels per logical pixel for a window made `factor` times its
// configured size: the drawable's pixels per window unit times the factor.
float measure(SDL_Window* window, SDL_Renderer* renderer, float factor);

}  // namespace DisplayScale
