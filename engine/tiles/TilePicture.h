#pragma once
// The cached picture of a tiled scene: a texture covering the screen area
// the scene's maps can reach (its view), drawn in screen positions. For a
// scene that scrolls the texture is a ring, a few texels (the spare) wider
// or taller than the view: its texels stay where they are while the screen
// place of the view's first texel (the ring origin) moves, so a scroll
// copies nothing. A rectangle drawn across the ring's edge is drawn on both
// sides of it; the parts of tiles sticking out of the view land in the
// spare texels, which are never shown.
#include <SDL.h>

#include <cstdint>

class TilePicture {
public:
    TilePicture() = default;
    TilePicture(const TilePicture&) = delete;
    TilePicture& operator=(const TilePicture&) = delete;
    ~TilePicture() { destroy(); }

    // Makes the picture cover `view` (screen pixels) with spare[axis]
    // texels more for a ring on that axis (0: none). True when it stays
    // as it was; false when its pixels are new (undefined) or no texture
    // could be made (texture() is then null; a size that failed is not
    // tried again until destroy()).
    bool fit(SDL_Renderer* renderer, const SDL_Rect& view, const int32_t spare[2]);
    void destroy();

    SDL_Texture* texture() const { return texture_; }
    const SDL_Rect& view() const { return view_; }
    // The ring origin goes back to the texture's corner (after a clear).
    void restartRing() { ring_[0] = ring_[1] = 0; }
    // The content shows (dx, dy) further right and down; false when an axis
    // without a ring would have to move (the picture is then unchanged).
    bool turn(int32_t dx, int32_t dy);

    // Calls place(x, y) with every texture position a screen rectangle
    // lands at: one, or up to four across the ring's edges; none when it
    // misses the view.
    template <typename Place>
    void forEachPlace(const SDL_Rect& screenRect, Place place) const {
        if (!texture_ || !SDL_HasIntersection(&screenRect, &view_)) return;
        int32_t xs[2], ys[2];
        const int columns = places(screenRect.x - view_.x + ring_[0], screenRect.w, 0, xs);
        const int rows = places(screenRect.y - view_.y + ring_[1], screenRect.h, 1, ys);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) place(xs[i], ys[j]);
    }
    // Copies the picture onto the current target at its place on the
    // screen, unrolling the ring (up to four copies).
    void show(SDL_Renderer* renderer) const { showPart(renderer, view_); }
    // The same for the part of the picture under a screen rectangle.
    void showPart(SDL_Renderer* renderer, const SDL_Rect& screenRect) const;

private:
    // Where a run of `length` texels starting at `at` lands on an axis.
    int places(int32_t at, int32_t length, int axis, int32_t out[2]) const;

    SDL_Texture* texture_ = nullptr;
    int32_t size_[2] = {0, 0};
    int32_t spare_[2] = {0, 0};
    SDL_Rect view_{0, 0, 0, 0};
    int32_t ring_[2] = {0, 0};
    int32_t failedSize_[2] = {0, 0};
};
