#pragma once
// The part of the logical screen whose picture differs from the frame last
// presented: what the main loop has to draw again. Kept as a few areas
// (rectangles that may overlap), or the whole screen. An area added is
// joined with one it adds little to, so areas that touch or nearly do
// become one; beyond kMaxAreas the pair whose union wastes least is joined.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

class ScreenDamage {
public:
    static constexpr size_t kMaxAreas = 16;
    // Pixels a union may add beyond its two areas and still be one area:
    // drawing a few more pixels costs less than another pass.
    static constexpr int64_t kJoinSlack = 4096;

    void add(const SDL_Rect& area) {
        if (all_ || area.w <= 0 || area.h <= 0) return;
        bounds_ = count_ == 0 ? area : joined(bounds_, area);
        SDL_Rect incoming = area;
        for (bool again = true; again;) {
            again = false;
            for (size_t i = 0; i < count_; ++i) {
                if (waste(areas_[i], incoming) > kJoinSlack) continue;
                incoming = joined(areas_[i], incoming);
                areas_[i] = areas_[--count_];
                again = true;
                break;
            }
        }
        if (count_ < kMaxAreas) {
            areas_[count_++] = incoming;
            return;
        }
        size_t best = 0;
        for (size_t i = 1; i < count_; ++i)
            if (waste(areas_[i], incoming) < waste(areas_[best], incoming)) best = i;
        const SDL_Rect merged = joined(areas_[best], incoming);
        areas_[best] = areas_[--count_];
        add(merged);
    }
    void addAll() { all_ = true; }

    bool all() const { return all_; }
    bool empty() const { return !all_ && count_ == 0; }
    // The rectangle around every area; meaningful unless empty() or all().
    const SDL_Rect& bounds() const { return bounds_; }
    // The areas; meaningful unless all().
    size_t areaCount() const { return count_; }
    const SDL_Rect& area(size_t index) const { return areas_[index]; }

private:
    static SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
        SDL_Rect both;
        SDL_UnionRect(&a, &b, &both);
        return both;
    }
    static int64_t size(const SDL_Rect& r) { return int64_t{r.w} * r.h; }
    // Pixels the union of two areas holds beyond them.
    static int64_t waste(const SDL_Rect& a, const SDL_Rect& b) {
        SDL_Rect common;
        const int64_t shared = SDL_IntersectRect(&a, &b, &common) ? size(common) : 0;
        return size(joined(a, b)) - size(a) - size(b) + shared;
    }

    bool all_ = false;
    SDL_Rect bounds_{0, 0, 0, 0};
    SDL_Rect areas_[kMaxAreas]{};
    size_t count_ = 0;
};
