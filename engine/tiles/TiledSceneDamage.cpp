// What a tiled scene reports as looking different before it draws, and
// which of its tiles draw nothing at all (so that their cells never count).
#include <algorithm>
#include <vector>

#include "engine/media/RenderTarget.h"
#include "engine/tiles/StaticTiledScene.h"

// Reports in three grades: nothing when no animated tile changed and neither view nor scroll
// moved; the new and the old view when all is redrawn or the view moved; otherwise single cells,
// with the last drawn and the present area as the fallback.
void StaticTiledScene::collectDamage(ScreenDamage& damage) {
    if (!props.isSet(SCENE_VISIBLE) || !drawable()) return;
    const Rect view = viewArea();
    const Rect shown = pictureView();
    const bool viewMoved =
        view.left != shown.left || view.top != shown.top || view.right != shown.right || view.bottom != shown.bottom;
    const bool scrolled = scrolledSinceDraw();
    bool changed = drawState_ == DRAW_FULL || viewMoved || scrolled;
    for (size_t i = 0; i < animatedTiles.size() && !changed; ++i) changed = animatedTiles[i]->props.isSet(CHANGED);
    if (!changed) return;
    if (drawState_ == DRAW_FULL || viewMoved) {
        damage.add(toSdl(view));
        damage.add(toSdl(shown));
        return;
    }
    if (addCellDamage(damage, scrolled)) return;
    damage.add(toSdl(lastDrawnArea_));
    damage.add(toSdl(areaNow()));
}

// Returns false only before the first rectangle is added, so the caller can fall back to whole
// areas without reporting anything twice. Without a scroll dx stays 0 and the old and new place of
// a cell coincide.
bool StaticTiledScene::addCellDamage(ScreenDamage& damage, bool scrolled) const {
    int32_t dx = 0;
    if (scrolled && (!blankKnown_ || !smallHorizontalShift(dx))) return false;
    const int32_t tw = tileSize[0], th = tileSize[1];
    const int32_t originX = static_cast<int32_t>(scrollOffset[0]) + topLeft[0];
    const int32_t originY = static_cast<int32_t>(scrollOffset[1]) + topLeft[1];
    const Rect drawn = areaFrom(originX, originY);
    if (drawn.empty()) return true;
    // Rounded up so that a partly visible cell counts: 100 pixels with tiles 32 wide give 4
    // columns.
    const int32_t columns = (drawn.right - originX + tw - 1) / tw;
    const int32_t rows = (drawn.bottom - originY + th - 1) / th;
    // A cell looks different where its tile changed, or, after a scroll,
    // where its tile draws anything: at its new place and at the place its
    // content held before (dx to the left). The column before the first
    // one held what scrolled out on the left; the one after the last, what
    // stood at the right edge.
    const auto looksDifferent = [&](const ObjectBase* tile, int32_t number) {
        if (!tile) return false;
        // CHANGED counts only for tiles in the animated list, the same ones collectDamage looks
        // at.
        if (tile->props.isSet(CHANGED) && std::find(animatedTiles.begin(), animatedTiles.end(), tile) != animatedTiles.end())
            return true;
        // A number outside blank_ fails the size test, a negative one too once it is cast, and its
        // tile is taken as drawing something.
        return scrolled && !(static_cast<size_t>(number) < blank_.size() && blank_[static_cast<size_t>(number)]);
    };
    for (int32_t row = 0; row < rows; ++row) {
        // Neighbouring cells that differ are joined into one rectangle per row; the first cell
        // that looks the same closes the run.
        SDL_Rect run{0, 0, 0, 0};
        bool inRun = false;
        for (int32_t column = -1; column <= columns; ++column) {
            const int32_t number = tileMaps.getTileAt(column, row);
            const ObjectBase* tile = tileFor(number);
            if (!looksDifferent(tile, number)) {
                if (inRun) damage.add(run);
                inRun = false;
                continue;
            }
            const SDL_Rect now{originX + column * tw, originY + row * th, tile->destRect.w, tile->destRect.h};
            // With dx = -3 a cell now at 64 stood at 67, so for a width of 32 the union spans 64
            // to 99.
            const SDL_Rect before{now.x - dx, now.y, now.w, now.h};
            SDL_Rect cell;
            SDL_UnionRect(&now, &before, &cell);
            if (inRun) {
                SDL_Rect longer;
                SDL_UnionRect(&run, &cell, &longer);
                run = longer;
            } else {
                run = cell;
                inRun = true;
            }
        }
        if (inRun) damage.add(run);
    }
    return true;
}

// Draws the tiles that are not animated side by side into a scratch texture, reads it back and
// marks those that left only transparent texels. The marks start at 0, so when a step fails the
// tiles concerned count as drawing something: that costs extra damage but misses none. blankKnown_
// is set in that case too.
void StaticTiledScene::findBlankTiles() {
    blankKnown_ = true;
    blank_.assign(tiles.size(), 0);
    std::vector<size_t> looked;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const ObjectBase* tile = tiles[i].get();
        // Animated tiles keep 0, since a tile that is empty now may show something after an
        // update.
        if (!tile || std::find(animatedTiles.begin(), animatedTiles.end(), tile) != animatedTiles.end()) continue;
        if (tile->destRect.w <= 0 || tile->destRect.h <= 0) {
            blank_[i] = 1;
            continue;
        }
        looked.push_back(i);
    }
    if (looked.empty()) return;
    const int32_t cellW = tileExtent(0), cellH = tileExtent(1);
    const int32_t count = static_cast<int32_t>(looked.size());
    // Rows aim at no more than 2048 texels but hold at least one tile: 100 tiles 64 wide give 32
    // per row and 4 rows. The inner max keeps a zero width from dividing.
    const int32_t perRow = std::max<int32_t>(1, std::min<int32_t>(count, 2048 / std::max(cellW, 1)));
    const int32_t rows = (count + perRow - 1) / perRow;
    const int64_t width = int64_t{perRow} * cellW, height = int64_t{rows} * cellH;
    // Tiles too large to look at all at once are taken as drawing something.
    if (width > 4096 || height > 4096) return;
    SDL_Texture* scratch = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, static_cast<int>(width),
                                             static_cast<int>(height));
    if (!scratch) return;
    // Target, blend mode and colour belong to the renderer and are shared with all other drawing,
    // so they are saved here and put back before the read result is even looked at.
    const SavedRenderTarget saved = currentRenderTarget(renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_Color color{0, 0, 0, 0};
    SDL_GetRenderDrawBlendMode(renderer, &blend);
    SDL_GetRenderDrawColor(renderer, &color.r, &color.g, &color.b, &color.a);
    SDL_SetRenderTarget(renderer, scratch);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, kPictureClear.r, kPictureClear.g, kPictureClear.b, kPictureClear.a);
    SDL_RenderClear(renderer);
    for (size_t k = 0; k < looked.size(); ++k) {
        const int position[2] = {static_cast<int>(k % static_cast<size_t>(perRow)) * cellW,
                                 static_cast<int>(k / static_cast<size_t>(perRow)) * cellH};
        tiles[looked[k]]->draw(renderer, position);
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    // Has to come before the target is restored, because SDL reads from the current one. The pitch
    // is 4 bytes per pixel.
    const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), static_cast<int>(width) * 4) == 0;
    restoreRenderTarget(renderer, saved);
    SDL_SetRenderDrawBlendMode(renderer, blend);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_DestroyTexture(scratch);
    if (!read) return;
    for (size_t k = 0; k < looked.size(); ++k) {
        const ObjectBase& tile = *tiles[looked[k]];
        // The same grid arithmetic as in the drawing loop; changing one without the other would
        // test the wrong tile's texels.
        const int32_t x0 = static_cast<int32_t>(k % static_cast<size_t>(perRow)) * cellW;
        const int32_t y0 = static_cast<int32_t>(k / static_cast<size_t>(perRow)) * cellH;
        // RGBA8888 keeps alpha in the low byte, so the mask ignores colour: 0x11223300 counts as
        // clear. One texel with any alpha ends the search and leaves the tile marked as drawing.
        bool clear = true;
        for (int32_t y = y0; y < y0 + tile.destRect.h && clear; ++y)
            for (int32_t x = x0; x < x0 + tile.destRect.w && clear; ++x)
                clear = (pixels[static_cast<size_t>(y * width + x)] & 0xFFu) == 0;
        blank_[looked[k]] = clear ? 1 : 0;
    }
}

