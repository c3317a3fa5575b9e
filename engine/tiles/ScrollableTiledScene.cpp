/*
 * Scrolls a tiled picture at a set velocity while repainting as little as possible. Each update
 * moves an offset within one tile and steps the first visible column or row for whole tiles
 * passed. paintPicture then works out how far the content moved since the last paint, shifts the
 * kept picture and draws the uncovered strips and the changed tiles. pendingSteps_,
 * previousOrigin_ and jumped_ carry that movement across any number of updates between two paints.
 */
#include "engine/tiles/ScrollableTiledScene.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/data/INIReader.h"
#include "engine/objects/Object.h"

ScrollableTiledScene::ScrollableTiledScene() { type.assign(static_cast<int8_t>(SceneTypeEnum::SCROLLABLE_TILED_SCENE)); }

void ScrollableTiledScene::reset() {
    StaticTiledScene::reset();
    velocity[0] = velocity[1] = 0;
    direction_ = 0;
    previousOrigin_[0] = previousOrigin_[1] = 0;
    previousArea_ = Rect();
    pendingSteps_[0] = pendingSteps_[1] = 0;
    jumped_ = false;
}

ReturnCode ScrollableTiledScene::loadConfig(const std::string& fileName, TiledSceneSource& source) {
    const ReturnCode result = StaticTiledScene::loadConfig(fileName, source);
    // The velocity is read only after a successful base load; if the key cannot be read, the
    // current velocity stays.
    INIReader* reader = result == rc::OK ? source.getReaderObject() : nullptr;
    if (reader && reader->setSection(0, "Config")) {
        int32_t x = 0, y = 0;
        if (reader->getVectorInt("velocity", x, y, 1) == rc::OK) {
            velocity[0] = x;
            velocity[1] = y;
        }
    }
    setDirectionFromVelocity();
    return result;
}

void ScrollableTiledScene::setVelocity(int32_t x, int32_t y) {
    velocity[0] = x;
    velocity[1] = y;
    setDirectionFromVelocity();
}

void ScrollableTiledScene::setDirectionFromVelocity() {
    direction_ = 0;
    if (velocity[0] > 0) direction_ |= MOVES_RIGHT;
    if (velocity[0] < 0) direction_ |= MOVES_LEFT;
    if (velocity[1] > 0) direction_ |= MOVES_DOWN;
    if (velocity[1] < 0) direction_ |= MOVES_UP;
}

void ScrollableTiledScene::update(uint32_t milliseconds) {
    if (!props.isSet(SCENE_ENABLED)) return;
    // The tile size check also guards the loops below: with a size of 0 they would add or subtract
    // nothing and never end.
    if ((velocity[0] != 0 || velocity[1] != 0) && tileSize[0] >= 1 && tileSize[1] >= 1 && !tileMaps.empty()) {
        setDirectionFromVelocity();
        // Without a picture yet the next draw is a full one anyway.
        if (drawState_ != DRAW_FULL) drawState_ = DRAW_SCROLLED;
        const float seconds = static_cast<float>(milliseconds) / 1000.0f;
        scrollOffset[0] += static_cast<float>(velocity[0]) * seconds;
        scrollOffset[1] += static_cast<float>(velocity[1]) * seconds;

        // The offset stays within one tile: each whole tile passed moves the
        // first visible column (row) instead. A move longer than all maps
        // together is cut to the cycle first and redraws everything.
        uint64_t columnCycle = 0;
        for (const RawTileMap& map : tileMaps.maps) columnCycle += map.columns;
        const uint32_t rowCycle = tileMaps.rowCount();
        const float tw = static_cast<float>(tileSize[0]);
        const float th = static_cast<float>(tileSize[1]);
        // fmod keeps the sign. With 32-pixel tiles and a cycle of 10 columns, an offset of -700
        // becomes -60, which the loop below turns into -28 and one step. The steps then no longer
        // tell the whole distance, hence jumped_.
        const auto cut = [this](float& offset, float cycleLength) {
            if (cycleLength > 0.0f && std::fabs(offset) > cycleLength) {
                offset = std::fmod(offset, cycleLength);
                jumped_ = true;
            }
        };
        cut(scrollOffset[0], tw * static_cast<float>(columnCycle));
        cut(scrollOffset[1], th * static_cast<float>(rowCycle));
        // Together the two loops leave the offset between -tw and 0. With tw = 32, -70 becomes -6
        // with two steps forward, and 5 becomes -27 with one step back.
        while (scrollOffset[0] < -tw) {
            scrollOffset[0] += tw;
            tileMaps.stepFirstColumn(true);
            ++pendingSteps_[0];
        }
        while (scrollOffset[0] > 0.0f) {
            scrollOffset[0] -= tw;
            tileMaps.stepFirstColumn(false);
            --pendingSteps_[0];
        }
        while (rowCycle > 0 && scrollOffset[1] < -th) {
            scrollOffset[1] += th;
            tileMaps.firstRow = static_cast<uint16_t>((tileMaps.firstRow + 1u) % rowCycle);
            ++pendingSteps_[1];
        }
        while (rowCycle > 0 && scrollOffset[1] > 0.0f) {
            scrollOffset[1] -= th;
            // Adding rowCycle before subtracting 1 keeps the unsigned value from wrapping: with 20
            // rows, row 0 steps back to 19.
            tileMaps.firstRow = static_cast<uint16_t>((tileMaps.firstRow % rowCycle + rowCycle - 1u) % rowCycle);
            --pendingSteps_[1];
        }
    }
    updateAnimatedTiles(milliseconds);
}

int32_t ScrollableTiledScene::ringSpare(int axis) const { return velocity[axis] != 0 ? tileExtent(axis) : 0; }

bool ScrollableTiledScene::scrolledSinceDraw() const {
    // Steps are checked first because the origin can land on the same pixel: with 32-pixel tiles,
    // moving from -5 by -32 gives -5 again, one column further on.
    if (jumped_ || pendingSteps_[0] != 0 || pendingSteps_[1] != 0) return true;
    return static_cast<int32_t>(scrollOffset[0]) + topLeft[0] != previousOrigin_[0] ||
           static_cast<int32_t>(scrollOffset[1]) + topLeft[1] != previousOrigin_[1];
}

bool ScrollableTiledScene::smallHorizontalShift(int32_t& dx) const {
    if (jumped_ || pendingSteps_[1] != 0) return false;
    if (static_cast<int32_t>(scrollOffset[1]) + topLeft[1] != previousOrigin_[1]) return false;
    // The change of origin less the whole tiles stepped. With 32-pixel tiles, going from -30 to
    // -36 is stored as -4 and one step: -4 + 30 - 32 = -6. Vertical movement or a shift of a full
    // tile or more returns false and leaves dx alone.
    const int64_t moved = int64_t{static_cast<int32_t>(scrollOffset[0]) + topLeft[0]} - previousOrigin_[0] -
                          pendingSteps_[0] * int64_t{tileSize[0]};
    if (moved <= -tileSize[0] || moved >= tileSize[0]) return false;
    dx = static_cast<int32_t>(moved);
    return true;
}

// The strip states belong to scrolling; the rest draw as in a static scene.
void ScrollableTiledScene::drawTileRow() {
    switch (drawState_) {
        case DRAW_STRIP:
            // A plain strip restarts redrawFrom_ at the pen for each row; DRAW_STRIP_AND_CHANGED
            // keeps the limits that drawScrolled set before the pass.
            redrawFrom_[0] = pen_[0];
            redrawFrom_[1] = pen_[1];
            fullRow(true);
            break;
        case DRAW_STRIP_AND_CHANGED:
            fullRow(true);
            break;
        case DRAW_CHANGED_AFTER_SCROLL:
            changedOnlyRow();
            break;
        default:
            StaticTiledScene::drawTileRow();
            break;
    }
}

void ScrollableTiledScene::paintPicture() {
    computeOrigin();
    if (jumped_) drawState_ = DRAW_FULL;
    startCollectingPaintedTiles();
    beginPicture();
    if (drawState_ == DRAW_SCROLLED) {
        drawScrolled();
    } else {
        drawPass(drawState_, bottomRight[0], bottomRight[1]);
    }
    finishCollectingPaintedTiles();
    // Saved only after drawing, since drawScrolled measures the shift against the old origin,
    // steps and area.
    previousOrigin_[0] = origin_[0];
    previousOrigin_[1] = origin_[1];
    pendingSteps_[0] = pendingSteps_[1] = 0;
    jumped_ = false;
    previousArea_ = drawnArea();
    lastDrawnArea_ = previousArea_;
    endPicture();
    // The passes overwrite drawState_, so it is set anew here; the next moving update raises it to
    // DRAW_SCROLLED.
    drawState_ = DRAW_CHANGED;
    clearChangedFlags();
}

void ScrollableTiledScene::drawPass(uint8_t state, int32_t limitX, int32_t limitY) {
    drawState_ = state;
    limit_[0] = limitX;
    limit_[1] = limitY;
    // Refilled for each pass, because one scrolled paint can run several.
    repeatsLeft_ = numberOfRepeats;
    drawBands();
}

void ScrollableTiledScene::drawScrolled() {
    // How far the picture's content moved: the change of the draw origin,
    // less the whole tiles by which the first column and row stepped.
    const int32_t dx = static_cast<int32_t>(origin_[0] - previousOrigin_[0] - pendingSteps_[0] * tileSize[0]);
    const int32_t dy = static_cast<int32_t>(origin_[1] - previousOrigin_[1] - pendingSteps_[1] * tileSize[1]);
    const Rect area = drawnArea();
    // The old area moved with the content and cut to the new one. If both span 0 to 640 and dx is
    // -6, kept ends at 634 and the strip from 634 to 640 is missing.
    Rect kept{std::max(previousArea_.left + dx, area.left), std::max(previousArea_.top + dy, area.top),
              std::min(previousArea_.right + dx, area.right), std::min(previousArea_.bottom + dy, area.bottom)};
    if (kept.empty() || !picture_.turn(dx, dy)) {
        clearPicture();
        drawPass(DRAW_FULL, bottomRight[0], bottomRight[1]);
        return;
    }

    // Outside the area the bands cover nothing stays, and where the area
    // came into view the ring still holds what it showed before: both are
    // cleared before the strips are drawn there.
    fillOutside(pictureView(), area);
    fillOutside(area, kept);

    bool changedDrawn = false;
    if (kept.left > area.left) drawPass(DRAW_STRIP, kept.left, bottomRight[1]);
    if (kept.right < area.right) {
        // Starts one tile early to include tiles crossing the edge: with kept.right at 634 and
        // 32-pixel tiles, the limit is 602, so a tile at 610 is included. INT32_MIN leaves the
        // other axis unlimited.
        redrawFrom_[0] = kept.right - tileSize[0];
        redrawFrom_[1] = INT32_MIN;
        drawPass(DRAW_STRIP_AND_CHANGED, bottomRight[0], bottomRight[1]);
        changedDrawn = true;
    }
    if (kept.top > area.top) drawPass(DRAW_STRIP, bottomRight[0], kept.top);
    if (kept.bottom < area.bottom) {
        redrawFrom_[0] = INT32_MIN;
        redrawFrom_[1] = kept.bottom - tileSize[1];
        drawPass(DRAW_STRIP_AND_CHANGED, bottomRight[0], bottomRight[1]);
        changedDrawn = true;
    }
    // The left and top strips stop at the kept area, so changed tiles inside it still need a pass
    // of their own.
    if (!changedDrawn) drawPass(DRAW_CHANGED_AFTER_SCROLL, bottomRight[0], bottomRight[1]);
}

void ScrollableTiledScene::fillOutside(const Rect& outer, const Rect& inner) {
    fillRect(Rect{outer.left, outer.top, outer.right, inner.top});
    fillRect(Rect{outer.left, inner.bottom, outer.right, outer.bottom});
    // The sides span only the height between the top and bottom bands, so corners are not filled
    // twice.
    fillRect(Rect{outer.left, std::max(outer.top, inner.top), inner.left, std::min(outer.bottom, inner.bottom)});
    fillRect(Rect{inner.right, std::max(outer.top, inner.top), outer.right, std::min(outer.bottom, inner.bottom)});
}
