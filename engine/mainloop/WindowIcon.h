#pragma once
// The icon of the program's window (title bar, task bar, window switcher).
#include <SDL.h>

#include <string>

// Loads the image at path and hands it to the window; returns 1, or 0 with a
// warning when the image cannot be read (the window keeps its default icon).
int setWindowIcon(SDL_Window* window, const std::string& path);
