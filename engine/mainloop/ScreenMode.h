#pragma once
// Window or full screen: the keys that switch between them, and the scale
// the frame is drawn at for the window's real size.
#include <SDL.h>

namespace ScreenMode {

// F11, and Alt with either Enter; a held key's repeats do not count.
bool isSwitchKey(const SDL_KeyboardEvent& key);
// Takes every switch key press out of the event queue (the menus never see
// them: Enter would choose a button); returns how many there were.
int takeSwitchKeys();

// Output pixels per logical pixel when the logical picture fills as much of
// an output of that size as it can, keeping its shape (letterboxed) or
// stretched over it; at least 1. Not rounded: the screen texture then has
// the picture's real pixels, side for side.
float fittedScale(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight, bool keepShape);

}  // namespace ScreenMode
