/*
 * Keeps a tiled scene's picture in a render-target texture that works as a ring on each axis with
 * spare texels. A call of fit sizes the texture and tells whether its old pixels still count;
 * after that a scroll only moves the ring origin through turn. Drawing into the picture and
 * copying out of it both translate screen positions through that origin. A new view or size puts
 * the origin back to zero, so after a false from fit the whole picture has to be drawn again.
 */
#include "engine/tiles/TilePicture.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/media/RenderScale.h"

namespace {

// value mod size, in 0 .. size - 1.
int32_t wrapped(int64_t value, int32_t size) {
    // The remainder takes the sign of the value, so a negative one needs the size added: -3 with
    // size 100 gives 97.
    const int64_t rest = value % size;
    return static_cast<int32_t>(rest < 0 ? rest + size : rest);
}

// The view's texels along one axis: from the ring origin to the texture's
// edge, then on from the texture's start.
struct Run {
    int32_t from, length, to;
};
// With origin 90, length 30, size 100 and screenStart 5, texels 90 to 99 go to screen 5 and texels
// 0 to 19 to screen 15. The length must not exceed the size, or the second run would leave the
// texture.
int runs(int32_t origin, int32_t length, int32_t size, int32_t screenStart, Run out[2]) {
    const int32_t first = std::min(length, size - origin);
    out[0] = Run{origin, first, screenStart};
    if (first >= length) return 1;
    out[1] = Run{0, length - first, screenStart + first};
    return 2;
}

}  // namespace

void TilePicture::destroy() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    size_[0] = size_[1] = 0;
    view_ = SDL_Rect{0, 0, 0, 0};
    failedSize_[0] = failedSize_[1] = 0;
    restartRing();
}

bool TilePicture::fit(SDL_Renderer* renderer, const SDL_Rect& view, const int32_t spare[2]) {
    int32_t size[2];
    int32_t spareKept[2];
    const int32_t viewSize[2] = {view.w, view.h};
    for (int axis = 0; axis < 2; ++axis) {
        // A tile larger than the view would reach past the spare texels into
        // the view's other side: such a picture gets no ring.
        spareKept[axis] = spare[axis] > 0 && spare[axis] <= viewSize[axis] ? spare[axis] : 0;
        size[axis] = viewSize[axis] + spareKept[axis];
    }
    // Totals can match while the views differ (100 + 20 spare and 120 + 0), so the view is
    // compared as well.
    const bool sameSize = size[0] == size_[0] && size[1] == size_[1];
    if (texture_ && sameSize && SDL_RectEquals(&view, &view_)) return true;
    view_ = view;
    spare_[0] = spareKept[0];
    spare_[1] = spareKept[1];
    restartRing();
    // The texture is reused, but its pixels belong to the old view, hence false.
    if (texture_ && sameSize) return false;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    size_[0] = size_[1] = 0;
    if (!renderer || size[0] <= 0 || size[1] <= 0) return false;
    if (failedSize_[0] == size[0] && failedSize_[1] == size[1]) return false;
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, size[0], size[1]);
    if (!texture_) {
        logMessage(LOG_ERROR, "TilePicture::fit", "Couldn't create the picture texture (%d x %d): %s", size[0], size[1],
                   SDL_GetError());
        failedSize_[0] = size[0];
        failedSize_[1] = size[1];
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    RenderScale::sampleNearestWhenUnscaled(texture_);
    size_[0] = size[0];
    size_[1] = size[1];
    return false;
}

bool TilePicture::turn(int32_t dx, int32_t dy) {
    const int32_t moved[2] = {dx, dy};
    // Both axes are checked before either moves, so a refusal leaves no half-done turn.
    for (int axis = 0; axis < 2; ++axis)
        if (moved[axis] != 0 && spare_[axis] == 0) return false;
    // Content moving right puts the view's first texel further left: origin 0, dx 4 and size 120
    // give 116.
    for (int axis = 0; axis < 2; ++axis)
        if (moved[axis] != 0) ring_[axis] = wrapped(int64_t{ring_[axis]} - moved[axis], size_[axis]);
    return true;
}

int TilePicture::places(int32_t at, int32_t length, int axis, int32_t out[2]) const {
    if (spare_[axis] == 0) {
        out[0] = at;
        return 1;
    }
    out[0] = wrapped(at, size_[axis]);
    if (out[0] + length <= size_[axis]) return 1;
    // A run of 16 at 115 in a size of 120 is drawn at 115 and again at -5; the target's edges cut
    // each copy, leaving 5 and 11 texels.
    out[1] = out[0] - size_[axis];
    return 2;
}

void TilePicture::showPart(SDL_Renderer* renderer, const SDL_Rect& screenRect) const {
    SDL_Rect part;
    if (!texture_ || !SDL_IntersectRect(&screenRect, &view_, &part)) return;
    Run xs[2], ys[2];
    // The part is clipped to the view, which keeps its length within the texture size that runs
    // relies on.
    const int columns = runs(wrapped(int64_t{ring_[0]} + part.x - view_.x, size_[0]), part.w, size_[0], part.x, xs);
    const int rows = runs(wrapped(int64_t{ring_[1]} + part.y - view_.y, size_[1]), part.h, size_[1], part.y, ys);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const SDL_Rect from{xs[i].from, ys[j].from, xs[i].length, ys[j].length};
            const SDL_Rect to{xs[i].to, ys[j].to, xs[i].length, ys[j].length};
            SDL_RenderCopy(renderer, texture_, &from, &to);
        }
}
