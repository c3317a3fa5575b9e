#pragma once
// How large the window is in real pixels. On Windows the window opens at
// the display's scaling (1.5 times its configured size at 150 %, from the
// display's DPI) and is sized in real pixels, so every renderer, the
// software one included, draws the whole window at its real size. Where the
// platform gives no dependable scale (X11), TG_DISPLAY_SCALE=1.5 asks for
// the same by hand; it also overrides the display's scale on Windows.
#include <SDL.h>

namespace DisplayScale {

// Before SDL starts: real pixels for the window where the platform scales
// windows of programs that do not say they scale themselves.
void requestScaledWindows();
// The factor the window opens at: TG_DISPLAY_SCALE when set, else the
// display's on Windows, else 1.
float requestedFactor();
// TG_DISPLAY_SCALE's text as a factor: a plain number from 1 to 4, else 1.
float factorFromText(const char* text);
// A display's DPI as a factor (96 DPI is 1), snapped to hundredths and
// kept within 1 to 4.
float factorFromDpi(float dpi);
// Window pixels per logical pixel for a window made `factor` times its
// configured size: the drawable's pixels per window unit times the factor.
float measure(SDL_Window* window, SDL_Renderer* renderer, float factor);
// The same from the sizes: the smaller of the two sides' drawable-to-window
// ratios times the factor, snapped to hundredths; the factor alone for a
// window without a size.
float measuredScale(int windowW, int windowH, int pixelsW, int pixelsH, float factor);

}  // namespace DisplayScale
