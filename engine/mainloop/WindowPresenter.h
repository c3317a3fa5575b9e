#pragma once
// How a finished frame goes from the renderer's back buffer to the window:
// all of it (SDL's present), or only the part that changed, where the
// platform can show part of the back buffer and keeps the rest. SDL's
// software renderer draws into the window's surface, which stays as drawn
// and can be shown by rectangles. Under GLX, a driver with the
// copy-sub-buffer extension copies a rectangle of the back buffer to the
// window and leaves the back buffer as it is (Mesa's software rasteriser
// has it). Every other renderer presents the whole frame.
#include <SDL.h>

#include <cstddef>

class WindowPresenter {
public:
    // Finds out what the renderer of the window can do. TG_PRESENT_WHOLE=1
    // in the environment presents every frame whole.
    void attach(SDL_Window* window, SDL_Renderer* renderer);

    // Whether presentArea() is there.
    bool presentsAreas() const { return way_ != Way::Whole; }
    // Shows the whole back buffer. Returns whether the back buffer still
    // holds that frame afterwards (after a swap its content is undefined).
    bool present();
    // Shows only the areas (window pixels) of the back buffer; the rest of
    // the window keeps what it showed. Returns whether the back buffer
    // still holds the frame (false when it had to present whole after all).
    bool presentAreas(const SDL_Rect* areas, size_t count);

private:
    enum class Way { Whole, WindowSurface, GlxCopySubBuffer };
    using GetCurrentDisplay = void* (*)();
    using GetCurrentDrawable = unsigned long (*)();
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);

    // The copy-sub-buffer way, when the current GLX context's screen has it.
    bool findGlxCopySubBuffer();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Way way_ = Way::Whole;
    GetCurrentDisplay currentDisplay_ = nullptr;
    GetCurrentDrawable currentDrawable_ = nullptr;
    CopySubBuffer copySubBuffer_ = nullptr;
};
