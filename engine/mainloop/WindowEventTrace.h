#pragma once
#include <SDL.h>

#include <string>

// The trace line written for one window event.
std::string describeWindowEvent(const SDL_WindowEvent& event);
