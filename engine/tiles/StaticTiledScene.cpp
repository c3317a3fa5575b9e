/*
 * Fills a scene's tiles and maps from a reader made by an installed factory, then shows them
 * through one cached texture and answers collision queries from a grid of cells. Drawing goes
 * through updatePicture, which fits the texture, paints only when something is outdated and leaves
 * draw to copy the result. The painting methods share one pen (screen position), one cursor (map,
 * row, column) and a limit, and each level of the walk relies on where the level below leaves the
 * pen. The factory must be installed before load, and load resets the scene before anything is
 * read. For collisions, collectCollisionTiles has to run before the count and the cells are asked
 * for.
 */
#include "engine/tiles/StaticTiledScene.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/data/INIReader.h"
#include "engine/media/RenderScale.h"
#include "engine/objects/Object.h"

namespace {
// One factory serves every scene; while it is null, load logs an error and returns
// FILE_NOT_OPENED.
StaticTiledScene::SourceFactory installedFactory = nullptr;

// Rounds up, for a value of zero or more and a positive divisor: 100 / 32 gives (100 + 31) / 32 =
// 4. Callers test that the distance is positive first.
int32_t ceilDiv(int32_t value, int32_t divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

void StaticTiledScene::setSourceFactory(SourceFactory factory) { installedFactory = factory; }
StaticTiledScene::SourceFactory StaticTiledScene::sourceFactory() { return installedFactory; }

StaticTiledScene::StaticTiledScene() { type.assign(static_cast<int8_t>(SceneTypeEnum::STATIC_TILED_SCENE)); }

StaticTiledScene::~StaticTiledScene() = default;

// Also sets the defaults that loadConfig builds on: a key missing from the file keeps the value
// given here, such as the whole logical screen as the drawing limit.
void StaticTiledScene::reset() {
    tiles.clear();
    animatedTiles.clear();
    // A scene loaded twice must not lay its maps out twice.
    tileMaps = TileMapVector();
    numberOfRepeats = 0;
    topLeft[0] = topLeft[1] = 0;
    // Without a MainConfig the screen stays 0 x 0, which makes viewArea empty, so no picture is
    // made and nothing is drawn.
    int32_t width = 0, height = 0;
    if (MainConfig* config = MainConfig::getInstance()) {
        width = config->logicalSize.width;
        height = config->logicalSize.height;
    }
    bottomRight[0] = width;
    bottomRight[1] = height;
    screen_[0] = width;
    screen_[1] = height;
    scrollOffset[0] = scrollOffset[1] = 0.0f;
    tileSize[0] = tileSize[1] = 1;
    pen_[0] = pen_[1] = 0;
    grid_.reset();
    drawState_ = DRAW_FULL;
    sizeReported_ = false;
    blank_.clear();
    blankKnown_ = false;
    // Made at the first draw, as large as the loaded maps need.
    picture_.destroy();
}

// Tiles may be larger than the grid step, so the picture has to allow for the largest one; null
// entries are skipped and the result is never below tileSize.
int32_t StaticTiledScene::tileExtent(int axis) const {
    int32_t extent = tileSize[axis];
    for (const auto& tile : tiles)
        if (tile) extent = std::max(extent, axis == 0 ? tile->destRect.w : tile->destRect.h);
    return extent;
}

// Works in 64 bits so that large corners or row counts cannot overflow before the clamp to the
// screen. An empty result means that nothing can be seen, and preparePicture then refuses to draw.
StaticTiledScene::Rect StaticTiledScene::viewArea() const {
    const int32_t tw = tileSize[0], th = tileSize[1];
    const int64_t rows = tileMaps.rowCount();
    if (tw < 1 || th < 1 || rows == 0) return Rect();
    // Pens start up to a tile before topLeft (a scroll within one tile)
    // and below bottomRight; each tile reaches as far as it is large. All
    // maps have the same rows, so the bands hold at most this many.
    const int64_t bandRows = (1 + std::max<int64_t>(numberOfRepeats, 0)) * rows;
    // With topLeft 0, tiles of 32, 5 rows, no repeats and a limit of 240, the last row starts at
    // min(239, 4 * 32) = 128 and the view ends at 160. With one repeat there are 10 rows, the
    // start is capped at 239, and the end, 271, is clamped to the screen.
    const int64_t lastRowTop = std::min<int64_t>(int64_t{bottomRight[1]} - 1, int64_t{topLeft[1]} + (bandRows - 1) * th);
    const int64_t right = int64_t{bottomRight[0]} - 1 + tileExtent(0);
    const int64_t bottom = lastRowTop + tileExtent(1);
    Rect view;
    view.left = static_cast<int32_t>(std::clamp<int64_t>(int64_t{topLeft[0]} - tw, 0, screen_[0]));
    view.top = static_cast<int32_t>(std::clamp<int64_t>(int64_t{topLeft[1]} - th, 0, screen_[1]));
    view.right = static_cast<int32_t>(std::clamp<int64_t>(right, 0, screen_[0]));
    view.bottom = static_cast<int32_t>(std::clamp<int64_t>(bottom, 0, screen_[1]));
    return view.empty() ? Rect() : view;
}

// Runs before each paint because the view depends on tile sizes, corners and repeats, which are
// public and may change between frames. When the picture could not keep its pixels, the state
// falls back to a full draw.
bool StaticTiledScene::preparePicture() {
    const Rect view = viewArea();
    if (view.empty()) return false;
    const int32_t spare[2] = {ringSpare(0), ringSpare(1)};
    if (!picture_.fit(renderer, toSdl(view), spare)) drawState_ = DRAW_FULL;
    return picture_.texture() != nullptr;
}

StaticTiledScene::Rect StaticTiledScene::pictureView() const {
    const SDL_Rect& view = picture_.view();
    return Rect{view.x, view.y, view.x + view.w, view.y + view.h};
}

// Resets first, so a failed load leaves no content of the previous scene behind.
ReturnCode StaticTiledScene::load(const std::string& fileName) {
    reset();
    if (!installedFactory) {
        logMessage(LOG_ERROR, "StaticTiledScene::load", "No tiled scene file reader installed. Scene file: %s", fileName.c_str());
        return rc::FILE_NOT_OPENED;
    }
    // The source writes straight into this scene's members through these pointers, so the tiles
    // and maps are in place once processFile has succeeded.
    std::unique_ptr<TiledSceneSource> source =
        installedFactory(sceneId, TiledSceneTargets{&tiles, &animatedTiles, &numberOfRepeats, &tileMaps});
    ReturnCode result = rc::FILE_NOT_OPENED;
    if (source) result = loadConfig(fileName, *source);
    if (source && result == rc::OK) {
        name = source->getCollisionId();
        props.flags = source->getSceneFlags();
        // Without a collision id no grid is made, and the collision methods then log an error and
        // return no cells.
        if (!source->getCollisionId().empty()) {
            // Counts the cells a screen can touch when the maps are shifted by part of a tile. A
            // width of 320 with tiles of 32 gives 10 + 1 = 11; 330 leaves a remainder and gives 10
            // + 2 = 12.
            const auto capacity = [](int32_t screen, int32_t tile) { return screen / tile + (screen % tile ? 2 : 1); };
            // Only the divisors are raised to 1, to avoid dividing by zero; the grid still gets
            // the tile size as loaded.
            const int32_t tw = std::max(tileSize[0], 1), th = std::max(tileSize[1], 1);
            int32_t width = 0, height = 0;
            if (MainConfig* config = MainConfig::getInstance()) {
                width = config->logicalSize.width;
                height = config->logicalSize.height;
            }
            grid_ = std::make_unique<ScreenGrid>();
            grid_->setupGrid(capacity(width, tw), capacity(height, th), tileSize[0], tileSize[1],
                             source->getWidestTileHitbox(), source->getHighestTileHitbox());
        }
    }
    tileMaps.setFirstStartingPoint();
    cursorMap_ = 0;
    cursorRow_ = 0;
    cursorColumn_ = 0;
    return result;
}

// The order matters: the file must be processed before the first tile can lend its size, and an
// explicit "tileSize" comes last so that it wins. Each pair is read into temporaries, so a failed
// read leaves the current value untouched.
ReturnCode StaticTiledScene::loadConfig(const std::string& fileName, TiledSceneSource& source) {
    const ReturnCode result = source.processFile(fileName);
    if (result != rc::OK) return result;
    fillTileSize();
    INIReader* reader = source.getReaderObject();
    if (reader && reader->setSection(0, "Config")) {
        int32_t first = 0, second = 0;
        if (reader->getVectorInt("topLeft", first, second, 0) == rc::OK) {
            topLeft[0] = first;
            topLeft[1] = second;
        }
        if (reader->getVectorInt("bottomRight", first, second, 0) == rc::OK) {
            bottomRight[0] = first;
            bottomRight[1] = second;
        }
        if (reader->getVectorInt("tileSize", first, second, 0) == rc::OK) {
            tileSize[0] = first;
            tileSize[1] = second;
        }
    }
    return rc::OK;
}

// Takes the first tile as the measure for the grid step. When there is none, the size stays as it
// was, and "Config" may still supply one.
void StaticTiledScene::fillTileSize() {
    if (tiles.empty() || !tiles[0]) {
        logMessage(LOG_ERROR, "StaticTiledScene::fillTileSize", "Tiles vector is empty. This scene probably fail.");
        return;
    }
    tileSize[0] = tiles[0]->destRect.w;
    tileSize[1] = tiles[0]->destRect.h;
}

// Guards the whole walk, which checks none of this again: drawRow indexes a map's data by row
// number, so the number of stored rows must equal the declared one.
bool StaticTiledScene::drawable() const {
    if (tileMaps.empty() || !renderer) return false;
    if (tileSize[0] < 1 || tileSize[1] < 1) return false;
    // A map without columns or rows would keep the walk in place for ever.
    for (const RawTileMap& map : tileMaps.maps)
        if (map.columns == 0 || map.rows == 0 || map.data.size() != map.rows) return false;
    return true;
}

// The cast drops the fraction towards zero: an offset of -5.7 with topLeft 10 gives an origin of
// 5. The repeat counter is refilled here because drawBands counts it down during every paint.
void StaticTiledScene::computeOrigin() {
    origin_[0] = static_cast<int32_t>(scrollOffset[0]) + topLeft[0];
    origin_[1] = static_cast<int32_t>(scrollOffset[1]) + topLeft[1];
    repeatsLeft_ = numberOfRepeats;
}

// Must be paired with endPicture, which puts back the target, blend mode and colour saved here. In
// between, the draw colour stays the transparent one, since fillRect and the clearing in drawTile
// use whatever colour is set.
void StaticTiledScene::beginPicture() {
    savedTarget_ = currentRenderTarget(renderer);
    SDL_GetRenderDrawBlendMode(renderer, &savedBlend_);
    SDL_GetRenderDrawColor(renderer, &savedColor_.r, &savedColor_.g, &savedColor_.b, &savedColor_.a);
    // Fills replace pixels instead of blending with them: a cleared tile
    // rectangle is really transparent before the tile is drawn again.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, picture_.texture());
    SDL_SetRenderDrawColor(renderer, kPictureClear.r, kPictureClear.g, kPictureClear.b, kPictureClear.a);
    // Comes last because SDL clears the current target with the current draw colour; both must
    // already be set.
    if (drawState_ == DRAW_FULL) clearPicture();
}

// With all pixels cleared, no old content has to keep its place, so the ring can start over.
void StaticTiledScene::clearPicture() {
    SDL_RenderClear(renderer);
    picture_.restartRing();
}

void StaticTiledScene::endPicture() {
    restoreRenderTarget(renderer, savedTarget_);
    SDL_SetRenderDrawBlendMode(renderer, savedBlend_);
    SDL_SetRenderDrawColor(renderer, savedColor_.r, savedColor_.g, savedColor_.b, savedColor_.a);
}

// A following draw calls updatePicture again, but finds the state at DRAW_CHANGED and the flags
// cleared, so it paints nothing unless something changed in between.
void StaticTiledScene::prepareDraw() {
    if (props.isSet(SCENE_VISIBLE)) updatePicture();
}

void StaticTiledScene::draw() {
    if (props.isSet(SCENE_VISIBLE) && updatePicture()) showPaintedPicture();
}

// The list of painted rectangles outlives the frame: as long as no new paint happens, later frames
// keep copying only those parts.
void StaticTiledScene::showPaintedPicture() {
    if (!showPaintedTilesOnly_) {
        picture_.show(renderer);
        return;
    }
    for (const SDL_Rect& painted : paintedTiles_) picture_.showPart(renderer, painted);
}

// Must run before paintPicture changes the state. Only a full paint visits every visible tile, and
// only with the blank tiles known can the list leave them out.
void StaticTiledScene::startCollectingPaintedTiles() {
    paintedTiles_.clear();
    showPaintedTilesOnly_ = false;
    collectingTiles_ = drawState_ == DRAW_FULL && blankKnown_;
}

// collectingTiles_ may have been switched off halfway by a tile of another size; in that case the
// whole picture is shown.
void StaticTiledScene::finishCollectingPaintedTiles() {
    showPaintedTilesOnly_ = collectingTiles_;
    collectingTiles_ = false;
    if (!showPaintedTilesOnly_) paintedTiles_.clear();
}

bool StaticTiledScene::updatePicture() {
    if (!drawable()) {
        // sizeReported_ keeps this message from being logged on every frame; reset allows it
        // again.
        if (!tileMaps.empty() && !sizeReported_ && (tileSize[0] < 1 || tileSize[1] < 1)) {
            logMessage(LOG_ERROR, "StaticTiledScene::draw", "Tile size must be at least 1 x 1, it is %d x %d; nothing is drawn.",
                       tileSize[0], tileSize[1]);
            sizeReported_ = true;
        }
        return false;
    }
    // Has to come before the state is looked at below, since a newly made picture sets it to
    // DRAW_FULL.
    if (!preparePicture()) return false;
    // Looked for at the first repaint after the first picture, not while
    // the program starts: reading pixels back waits for the renderer (but
    // for one that draws in memory).
    const bool repaint = drawState_ != DRAW_FULL;
    // True here means the picture is already right and can be shown as it is.
    if (!pictureOutdated()) return true;
    const bool ring = ringSpare(0) > 0 || ringSpare(1) > 0;
    if (!blankKnown_ && ring && readsBackAtNoCost()) findBlankTiles();
    paintPicture();
    // paintPicture has set the state to DRAW_CHANGED by now, which is why repaint was noted
    // beforehand.
    if (repaint && !blankKnown_ && ring) findBlankTiles();
    return true;
}

// Any state other than the two resting ones, above all DRAW_FULL, asks for a paint without looking
// at the tiles.
bool StaticTiledScene::pictureOutdated() const {
    // A scroll by less than a pixel leaves the picture as it is.
    if ((drawState_ != DRAW_CHANGED && drawState_ != DRAW_SCROLLED) || scrolledSinceDraw()) return true;
    // Only the objects listed in animatedTiles can start a repaint; a CHANGED flag on another tile
    // is not noticed here.
    for (const ObjectBase* tile : animatedTiles)
        if (tile->props.isSet(CHANGED)) return true;
    return false;
}

// The order is fixed: collecting and beginPicture both read the old draw state, and drawRow reads
// the CHANGED flags, so the state and the flags are reset only after the bands are drawn.
void StaticTiledScene::paintPicture() {
    computeOrigin();
    startCollectingPaintedTiles();
    beginPicture();
    limit_[0] = bottomRight[0];
    limit_[1] = bottomRight[1];
    drawBands();
    finishCollectingPaintedTiles();
    lastDrawnArea_ = drawnArea();
    endPicture();
    drawState_ = DRAW_CHANGED;
    clearChangedFlags();
}

void StaticTiledScene::renderTargetsReset(bool deviceLost) {
    // The texture went with the device: a new one at the next draw.
    if (deviceLost) picture_.destroy();
    // Even when the texture survives, its content is not relied on, so the next draw clears and
    // repaints it.
    drawState_ = DRAW_FULL;
}

void StaticTiledScene::clearChangedFlags() {
    for (ObjectBase* tile : animatedTiles) tile->props.flags = static_cast<uint8_t>(tile->props.flags & ~CHANGED);
}

// After a strip the pen stands on the last row drawn, not below it, so one tile height leads to
// the next band. With 3 rows of 32 from y = 0 the pen ends at 64, and the next band starts at 96.
// One repeat gives two bands; a pen at or past the limit ends the loop earlier.
void StaticTiledScene::drawBands() {
    pen_[0] = origin_[0];
    pen_[1] = origin_[1];
    bool firstBand = true;
    while (pen_[1] < limit_[1]) {
        pen_[0] = origin_[0];
        cursorMap_ = tileMaps.firstMapIndex;
        cursorRow_ = 0;
        cursorColumn_ = 0;
        drawMapStrip(firstBand);
        pen_[1] += tileSize[1];
        firstBand = false;
        if (repeatsLeft_ <= 0) break;
        --repeatsLeft_;
    }
}

// Lays maps side by side until the right limit, going back to the first after the last. The
// visible row offset applies to the whole first band, but the column offset only to the first map
// of each band.
void StaticTiledScene::drawMapStrip(bool firstBand) {
    const int32_t bandTop = pen_[1];
    const int32_t mapCount = static_cast<int32_t>(tileMaps.maps.size());
    // A first map index outside the list falls back to map 0 instead of reading past the end.
    if (cursorMap_ < 0 || cursorMap_ >= mapCount) cursorMap_ = 0;
    bool firstMap = true;
    while (pen_[0] < limit_[0]) {
        const uint32_t rows = tileMaps.maps[cursorMap_].rows;
        cursorRow_ = firstBand ? tileMaps.firstRow % rows : 0;
        // The previous map left the pen on its last row, so each map goes back to the top of the
        // band.
        pen_[1] = bandTop;
        cursorColumn_ = firstMap ? tileMaps.firstColumn : 0;
        drawMapRows();
        firstMap = false;
        cursorMap_ = (cursorMap_ + 1) % mapCount;
        cursorRow_ = 0;
        cursorColumn_ = 0;
    }
}

// Between rows the pen returns to the map's left edge, but not after the last row or at the bottom
// limit. It therefore ends at the map's right edge, which is where drawMapStrip places the next
// map.
void StaticTiledScene::drawMapRows() {
    const int32_t mapLeft = pen_[0];
    // Every row of the band's first map starts at the first visible column.
    const uint32_t startColumn = cursorColumn_;
    const uint32_t rows = tileMaps.maps[cursorMap_].rows;
    for (;;) {
        drawTileRow();
        cursorColumn_ = startColumn;
        if (cursorRow_ + 1 >= rows) break;  // the pen stays where the next map starts
        pen_[1] += tileSize[1];
        if (pen_[1] >= limit_[1]) break;
        pen_[0] = mapLeft;
        ++cursorRow_;
    }
    cursorRow_ = 0;
    cursorColumn_ = 0;
}

// Decides per row what the state asks for. Whatever the choice, the pen must cross the row,
// because drawMapStrip's loop ends only when the pen reaches the right limit.
void StaticTiledScene::drawTileRow() {
    switch (drawState_) {
        case DRAW_FULL:
            // Setting the redraw point to the pen makes every tile of this row pass the position
            // test in drawRow.
            redrawFrom_[0] = pen_[0];
            redrawFrom_[1] = pen_[1];
            // No clearing per tile is needed, as beginPicture has just cleared the whole picture.
            fullRow(false);
            break;
        case DRAW_CHANGED:
            changedOnlyRow();
            break;
        default:
            skipRow();
            break;
    }
}

// Negative numbers and numbers past the list give null, which the walk treats as an empty cell:
// nothing is drawn, but the pen still moves on.
ObjectBase* StaticTiledScene::tileFor(int32_t number) const {
    if (number < 0 || static_cast<size_t>(number) >= tiles.size()) return nullptr;
    return tiles[number].get();
}

// Cuts the rectangle to the view first, so that only positions the picture really holds are looked
// up. One screen rectangle can lie in several places of the ring, hence the callback.
void StaticTiledScene::fillRect(const Rect& rect) {
    const Rect view = pictureView();
    const Rect inView{std::max(rect.left, view.left), std::max(rect.top, view.top), std::min(rect.right, view.right),
                      std::min(rect.bottom, view.bottom)};
    if (inView.empty()) return;
    const SDL_Rect screenRect = toSdl(inView);
    picture_.forEachPlace(screenRect, [&](int32_t x, int32_t y) {
        const SDL_Rect area{x, y, screenRect.w, screenRect.h};
        SDL_RenderFillRect(renderer, &area);
    });
}

// Draws at the pen with the tile's own size, which may differ from the grid step. A blank tile in
// a cleared picture needs no work at all; in an existing picture its rectangle is still cleared,
// so that older pixels vanish.
void StaticTiledScene::drawTile(ObjectBase& tile, bool clearFirst, bool blank) {
    if (blank && !clearFirst) return;
    const SDL_Rect screenRect{pen_[0], pen_[1], tile.destRect.w, tile.destRect.h};
    if (collectingTiles_ && !blank) collectPaintedTile(screenRect);
    picture_.forEachPlace(screenRect, [&](int32_t x, int32_t y) {
        if (clearFirst) {
            const SDL_Rect area{x, y, screenRect.w, screenRect.h};
            SDL_RenderFillRect(renderer, &area);
        }
        if (blank) return;
        const int position[2] = {x, y};
        tile.draw(renderer, position);
    });
}

// Tiles of 32 at x = 0, 32 and 64 in one row become a single rectangle 96 wide, which saves copies
// when the picture is shown. One tile of a different size gives up the list for this whole paint,
// since it might reach into other cells.
void StaticTiledScene::collectPaintedTile(const SDL_Rect& screenRect) {
    if (screenRect.w != tileSize[0] || screenRect.h != tileSize[1]) {
        collectingTiles_ = false;
        paintedTiles_.clear();
        return;
    }
    if (!paintedTiles_.empty()) {
        SDL_Rect& last = paintedTiles_.back();
        if (last.y == screenRect.y && last.h == screenRect.h && last.x + last.w == screenRect.x) {
            last.w += screenRect.w;
            return;
        }
    }
    paintedTiles_.push_back(screenRect);
}

// Compares with the name SDL gives its software renderer; a missing renderer or a failed query
// counts as no.
bool StaticTiledScene::readsBackAtNoCost() const {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

void StaticTiledScene::fullRow(bool clearFirst) { drawRow(false, clearFirst); }

// Clears first because the old pixels of a changed tile are still in the picture.
void StaticTiledScene::changedOnlyRow() { drawRow(true, true); }

// One row of the current map from the cursor to the limit. A tile is drawn
// when it changed, or (unless only changed tiles are wanted) when it lies
// at or past the point the redraw started from.
void StaticTiledScene::drawRow(bool changedOnly, bool clearFirst) {
    const RawTileMap& map = tileMaps.maps[cursorMap_];
    const RawTileMap::Row& row = map.data[cursorRow_];
    // Neighbours with the same number reuse the last lookup. The start value is negative, so even
    // a cell holding it would rightly keep the null tile.
    int32_t lastNumber = INT32_MIN;
    ObjectBase* tile = nullptr;
    bool blank = false;
    for (uint32_t column = cursorColumn_; column < map.columns && pen_[0] < limit_[0]; ++column) {
        const int32_t number = row[column];
        if (number != lastNumber) {
            tile = tileFor(number);
            // The size check also covers the time before blank tiles are known: while blank_ is
            // empty, each tile counts as visible.
            blank = tile && static_cast<size_t>(number) < blank_.size() && blank_[static_cast<size_t>(number)];
            lastNumber = number;
        }
        if (tile && (tile->props.isSet(CHANGED) ||
                     (!changedOnly && pen_[0] >= redrawFrom_[0] && pen_[1] >= redrawFrom_[1])))
            drawTile(*tile, clearFirst, blank);
        // Moves by the grid step, not the tile's width, and for empty cells too, so that columns
        // stay aligned.
        pen_[0] += tileSize[0];
    }
}

// Has to advance exactly as drawRow does, or the following maps would land elsewhere.
void StaticTiledScene::skipRow() {
    const RawTileMap& map = tileMaps.maps[cursorMap_];
    for (uint32_t column = cursorColumn_; column < map.columns && pen_[0] < limit_[0]; ++column) pen_[0] += tileSize[0];
}

// Uses the same truncation as computeOrigin but leaves origin_ alone, which still describes the
// last paint.
StaticTiledScene::Rect StaticTiledScene::areaNow() const {
    return areaFrom(static_cast<int32_t>(scrollOffset[0]) + topLeft[0], static_cast<int32_t>(scrollOffset[1]) + topLeft[1]);
}

// An inverted rectangle becomes all zeros, so SDL never gets a negative width or height.
SDL_Rect StaticTiledScene::toSdl(const Rect& rect) {
    if (rect.empty()) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Computes what the walk would cover without walking it, so its limits must match those of
// drawBands and drawMapStrip.
StaticTiledScene::Rect StaticTiledScene::areaFrom(int32_t originX, int32_t originY) const {
    Rect area;
    const int32_t tw = tileSize[0], th = tileSize[1];
    const int32_t rows = static_cast<int32_t>(tileMaps.rowCount());
    if (rows == 0 || tw < 1 || th < 1) return area;
    // The first band lacks the rows scrolled past: with 5 rows, first row 2 and one repeat, 3 + 5
    // = 8 rows remain.
    const int32_t bandRows = (rows - tileMaps.firstRow % rows) + std::max<int32_t>(numberOfRepeats, 0) * rows;
    // An origin of -10 with a limit of 320 and tiles of 32 needs 330 / 32 rounded up, 11 columns.
    // They end at 342, which is cut to the screen below.
    const int32_t columns = originX < bottomRight[0] ? ceilDiv(bottomRight[0] - originX, tw) : 0;
    const int32_t rowsDrawn = originY < bottomRight[1] ? std::min(ceilDiv(bottomRight[1] - originY, th), bandRows) : 0;
    area.left = std::max(originX, 0);
    area.top = std::max(originY, 0);
    area.right = std::min(originX + columns * tw, screen_[0]);
    area.bottom = std::min(originY + rowsDrawn * th, screen_[1]);
    return area;
}

void StaticTiledScene::update(uint32_t milliseconds) {
    if (!props.isSet(SCENE_ENABLED)) return;
    updateAnimatedTiles(milliseconds);
}

// Entries that are not Objects are passed over; they get no update from the scene.
void StaticTiledScene::updateAnimatedTiles(uint32_t milliseconds) {
    for (ObjectBase* tile : animatedTiles) {
        auto* object = dynamic_cast<Object*>(tile);
        if (!object) continue;
        // Drawing moved the object to the last place its number stands;
        // back at its own position, the update flags only real changes
        // (a new frame, a tint, a move) instead of that jump.
        object->destRect.x = static_cast<int>(object->position.x);
        object->destRect.y = static_cast<int>(object->position.y);
        object->update(milliseconds);
    }
}

uint32_t StaticTiledScene::getNumOfCollisionObjects() {
    if (!grid_) {
        logMessage(LOG_ERROR, "StaticTiledScene::getNumOfCollisionObjects", "No ScreenGrid present!");
        return 0;
    }
    return grid_->usedCellCount();
}

// The index counts the cells of the last collection, not tiles. Without a grid or a cell the
// default info is returned, and a tile number outside the list gives a null object.
ObjectPositionInfo StaticTiledScene::getObjectInfo(uint32_t index) {
    ObjectPositionInfo info;
    const GridCell* cell = grid_ ? grid_->getGridElement(index) : nullptr;
    if (!cell) return info;
    info.index = cell->tile;
    info.object = tileFor(cell->tile);
    info.x = cell->x;
    info.y = cell->y;
    return info;
}

// With topLeft x = 16, an object at 48 is looked up at 32 in the maps, and a cell found at 32 is
// handed back at 48. The scroll offset is passed on separately and is not part of this shift.
void StaticTiledScene::collectCollisionTiles(float x, float y, int width, int height) {
    if (!grid_) {
        logMessage(LOG_ERROR, "StaticTiledScene::collectCollisionTiles", "No ScreenGrid present!");
        return;
    }
    // The maps are laid out from topLeft; cells come back in screen coordinates.
    const float left = static_cast<float>(topLeft[0]);
    const float top = static_cast<float>(topLeft[1]);
    // The capacities are clamped before narrowing to 16 bits, since a plain cast would wrap 65536
    // to 0.
    tileMaps.collectTilesUnderRect(scrollOffset[0], scrollOffset[1], x - left, y - top, width, height, tileSize[0], tileSize[1],
                                   collected_, static_cast<uint16_t>(std::clamp(grid_->capacity[0], 0, 0xFFFF)),
                                   static_cast<uint16_t>(std::clamp(grid_->capacity[1], 0, 0xFFFF)));
    for (GridCell& cell : collected_.cells) {
        cell.x += left;
        cell.y += top;
    }
    // Must follow the shift, because getObjectInfo later reads the positions from the grid.
    grid_->fillGrid(collected_);
}
