#pragma once
// The part of the logical screen whose picture differs from the frame last
// presented: what the main loop has to draw again. Kept as one bounding
// rectangle, or the whole screen.
#include <SDL.h>

class ScreenDamage {
public:
    void add(const SDL_Rect& area) {
        if (all_ || area.w <= 0 || area.h <= 0) return;
        if (!any_) {
            bounds_ = area;
            any_ = true;
            return;
        }
        SDL_Rect joined;
        SDL_UnionRect(&bounds_, &area, &joined);
        bounds_ = joined;
    }
    void addAll() { all_ = true; }

    bool all() const { return all_; }
    bool empty() const { return !all_ && !any_; }
    // Meaningful unless empty() or all().
    const SDL_Rect& bounds() const { return bounds_; }

private:
    bool all_ = false;
    bool any_ = false;
    SDL_Rect bounds_{0, 0, 0, 0};
};
