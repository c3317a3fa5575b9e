#include "engine/tiles/StaticTiledScene.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/data/INIReader.h"
#include "engine/media/RenderScale.h"
#include "engine/objects/Object.h"

namespace {
StaticTiledScene::SourceFactory installedFactory = nullptr;

// The colour cleared areas of the picture get: transparent.
constexpr SDL_Color kClearColor{128, 128, 128, 0};

int32_t ceilDiv(int32_t value, int32_t divisor) { return (value + divisor - 1) / divisor; }

// value mod size, in 0 .. size - 1.
int32_t wrapped(int64_t value, int32_t size) {
    const int64_t rest = value % size;
    return static_cast<int32_t>(rest < 0 ? rest + size : rest);
}

// Where a run of `length` texels starting at `at` lands in a ring of
// `size`: one place, or two across its edge; the count of places.
int ringPlaces(int32_t at, int32_t length, int32_t size, bool ring, int32_t out[2]) {
    if (!ring) {
        out[0] = at;
        return 1;
    }
    out[0] = wrapped(at, size);
    if (out[0] + length <= size) return 1;
    out[1] = out[0] - size;
    return 2;
}

// The view's texels in the ring along one axis: from the ring origin to the
// texture's edge, then on from the texture's start.
struct RingRun {
    int32_t from, length, to;
};
int ringRuns(int32_t origin, int32_t length, int32_t size, int32_t screenStart, RingRun out[2]) {
    const int32_t first = std::min(length, size - origin);
    out[0] = RingRun{origin, first, screenStart};
    if (first >= length) return 1;
    out[1] = RingRun{0, length - first, screenStart + first};
    return 2;
}
}  // namespace

void StaticTiledScene::setSourceFactory(SourceFactory factory) { installedFactory = factory; }
StaticTiledScene::SourceFactory StaticTiledScene::sourceFactory() { return installedFactory; }

StaticTiledScene::StaticTiledScene() { type.assign(static_cast<int8_t>(SceneTypeEnum::STATIC_TILED_SCENE)); }

StaticTiledScene::~StaticTiledScene() { destroyPicture(); }

void StaticTiledScene::destroyPicture() {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    textureSize_[0] = textureSize_[1] = 0;
}

void StaticTiledScene::reset() {
    tiles.clear();
    animatedTiles.clear();
    // A scene loaded twice must not lay its maps out twice.
    tileMaps = TileMapVector();
    numberOfRepeats = 0;
    topLeft[0] = topLeft[1] = 0;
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
    destroyPicture();
    view_ = Rect();
    ring_[0] = ring_[1] = 0;
    failedSize_[0] = failedSize_[1] = 0;
}

void StaticTiledScene::createPicture(int32_t width, int32_t height) {
    destroyPicture();
    if (!renderer || width <= 0 || height <= 0) return;
    // A size that failed once is not asked for again every frame.
    if (failedSize_[0] == width && failedSize_[1] == height) return;
    picture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!picture_) {
        logMessage(LOG_ERROR, "StaticTiledScene::createPicture", "Couldn't create the picture texture (%d x %d): %s", width,
                   height, SDL_GetError());
        failedSize_[0] = width;
        failedSize_[1] = height;
        return;
    }
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_BLEND);
    RenderScale::sampleNearestWhenUnscaled(picture_);
    textureSize_[0] = width;
    textureSize_[1] = height;
}

int32_t StaticTiledScene::tileExtent(int axis) const {
    int32_t extent = tileSize[axis];
    for (const auto& tile : tiles)
        if (tile) extent = std::max(extent, axis == 0 ? tile->destRect.w : tile->destRect.h);
    return extent;
}

StaticTiledScene::Rect StaticTiledScene::viewArea() const {
    const int32_t tw = tileSize[0], th = tileSize[1];
    const int64_t rows = tileMaps.rowCount();
    if (tw < 1 || th < 1 || rows == 0) return Rect();
    // Pens start up to a tile before topLeft (a scroll within one tile)
    // and below bottomRight; each tile reaches as far as it is large. All
    // maps have the same rows, so the bands hold at most this many.
    const int64_t bandRows = (1 + std::max<int64_t>(numberOfRepeats, 0)) * rows;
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

bool StaticTiledScene::preparePicture() {
    const Rect view = viewArea();
    if (view.empty()) return false;
    const int32_t viewSize[2] = {view.right - view.left, view.bottom - view.top};
    int32_t size[2];
    for (int axis = 0; axis < 2; ++axis) {
        // A tile larger than the view would reach past the spare texels
        // into the view's other side: such a scene is redrawn whole when it
        // scrolls.
        const int32_t spare = ringSpare(axis);
        spare_[axis] = spare > 0 && spare <= viewSize[axis] ? spare : 0;
        size[axis] = viewSize[axis] + spare_[axis];
    }
    const bool sameView = view.left == view_.left && view.top == view_.top && view.right == view_.right &&
                          view.bottom == view_.bottom;
    if (picture_ && sameView && size[0] == textureSize_[0] && size[1] == textureSize_[1]) return true;
    if (!picture_ || size[0] != textureSize_[0] || size[1] != textureSize_[1]) createPicture(size[0], size[1]);
    view_ = view;
    ring_[0] = ring_[1] = 0;
    drawState_ = DRAW_FULL;
    return picture_ != nullptr;
}

bool StaticTiledScene::rotateRing(int32_t dx, int32_t dy) {
    const int32_t moved[2] = {dx, dy};
    for (int axis = 0; axis < 2; ++axis)
        if (moved[axis] != 0 && spare_[axis] == 0) return false;
    for (int axis = 0; axis < 2; ++axis)
        if (moved[axis] != 0) ring_[axis] = wrapped(int64_t{ring_[axis]} - moved[axis], textureSize_[axis]);
    return true;
}

template <typename Place>
void StaticTiledScene::forEachPlace(const SDL_Rect& screenRect, Place place) const {
    const SDL_Rect view = toSdl(view_);
    if (!SDL_HasIntersection(&screenRect, &view)) return;
    int32_t xs[2], ys[2];
    const int columns = ringPlaces(screenRect.x - view_.left + ring_[0], screenRect.w, textureSize_[0], spare_[0] > 0, xs);
    const int rows = ringPlaces(screenRect.y - view_.top + ring_[1], screenRect.h, textureSize_[1], spare_[1] > 0, ys);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) place(xs[i], ys[j]);
}

void StaticTiledScene::showPicture() {
    if (!picture_ || view_.empty()) return;
    RingRun xs[2], ys[2];
    const int columns = ringRuns(ring_[0], view_.right - view_.left, textureSize_[0], view_.left, xs);
    const int rows = ringRuns(ring_[1], view_.bottom - view_.top, textureSize_[1], view_.top, ys);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const SDL_Rect from{xs[i].from, ys[j].from, xs[i].length, ys[j].length};
            const SDL_Rect to{xs[i].to, ys[j].to, xs[i].length, ys[j].length};
            SDL_RenderCopy(renderer, picture_, &from, &to);
        }
}

ReturnCode StaticTiledScene::load(const std::string& fileName) {
    reset();
    if (!installedFactory) {
        logMessage(LOG_ERROR, "StaticTiledScene::load", "No tiled scene file reader installed. Scene file: %s", fileName.c_str());
        return rc::FILE_NOT_OPENED;
    }
    std::unique_ptr<TiledSceneSource> source =
        installedFactory(sceneId, TiledSceneTargets{&tiles, &animatedTiles, &numberOfRepeats, &tileMaps});
    ReturnCode result = rc::FILE_NOT_OPENED;
    if (source) result = loadConfig(fileName, *source);
    if (source && result == rc::OK) {
        name = source->getCollisionId();
        props.flags = source->getSceneFlags();
        if (!source->getCollisionId().empty()) {
            const auto capacity = [](int32_t screen, int32_t tile) { return screen / tile + (screen % tile ? 2 : 1); };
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

void StaticTiledScene::fillTileSize() {
    if (tiles.empty() || !tiles[0]) {
        logMessage(LOG_ERROR, "StaticTiledScene::fillTileSize", "Tiles vector is empty. This scene probably fail.");
        return;
    }
    tileSize[0] = tiles[0]->destRect.w;
    tileSize[1] = tiles[0]->destRect.h;
}

bool StaticTiledScene::drawable() const {
    if (tileMaps.empty() || !renderer) return false;
    if (tileSize[0] < 1 || tileSize[1] < 1) return false;
    // A map without columns or rows would keep the walk in place for ever.
    for (const RawTileMap& map : tileMaps.maps)
        if (map.columns == 0 || map.rows == 0 || map.data.size() != map.rows) return false;
    return true;
}

void StaticTiledScene::computeOrigin() {
    origin_[0] = static_cast<int32_t>(scrollOffset[0]) + topLeft[0];
    origin_[1] = static_cast<int32_t>(scrollOffset[1]) + topLeft[1];
    repeatsLeft_ = numberOfRepeats;
}

void StaticTiledScene::beginPicture() {
    savedTarget_ = currentRenderTarget(renderer);
    SDL_GetRenderDrawBlendMode(renderer, &savedBlend_);
    SDL_GetRenderDrawColor(renderer, &savedColor_.r, &savedColor_.g, &savedColor_.b, &savedColor_.a);
    // Fills replace pixels instead of blending with them: a cleared tile
    // rectangle is really transparent before the tile is drawn again.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, picture_);
    SDL_SetRenderDrawColor(renderer, kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    if (drawState_ == DRAW_FULL) clearPicture();
}

void StaticTiledScene::clearPicture() {
    SDL_RenderClear(renderer);
    ring_[0] = ring_[1] = 0;
}

void StaticTiledScene::endPicture() {
    restoreRenderTarget(renderer, savedTarget_);
    SDL_SetRenderDrawBlendMode(renderer, savedBlend_);
    SDL_SetRenderDrawColor(renderer, savedColor_.r, savedColor_.g, savedColor_.b, savedColor_.a);
}

void StaticTiledScene::prepareDraw() {
    if (props.isSet(SCENE_VISIBLE)) updatePicture();
}

void StaticTiledScene::draw() {
    if (props.isSet(SCENE_VISIBLE) && updatePicture()) showPicture();
}

bool StaticTiledScene::updatePicture() {
    if (!drawable()) {
        if (!tileMaps.empty() && !sizeReported_ && (tileSize[0] < 1 || tileSize[1] < 1)) {
            logMessage(LOG_ERROR, "StaticTiledScene::draw", "Tile size must be at least 1 x 1, it is %d x %d; nothing is drawn.",
                       tileSize[0], tileSize[1]);
            sizeReported_ = true;
        }
        return false;
    }
    if (!preparePicture()) return false;
    // Looked for at the first repaint after the first picture, not while
    // the program starts: reading pixels back waits for the renderer.
    const bool repaint = drawState_ != DRAW_FULL;
    if (!pictureOutdated()) return true;
    paintPicture();
    if (repaint && !blankKnown_ && (ringSpare(0) > 0 || ringSpare(1) > 0)) findBlankTiles();
    return true;
}

bool StaticTiledScene::pictureOutdated() const {
    // A scroll by less than a pixel leaves the picture as it is.
    if ((drawState_ != DRAW_CHANGED && drawState_ != DRAW_SCROLLED) || scrolledSinceDraw()) return true;
    for (const ObjectBase* tile : animatedTiles)
        if (tile->props.isSet(CHANGED)) return true;
    return false;
}

void StaticTiledScene::paintPicture() {
    computeOrigin();
    beginPicture();
    limit_[0] = bottomRight[0];
    limit_[1] = bottomRight[1];
    drawBands();
    lastDrawnArea_ = drawnArea();
    endPicture();
    drawState_ = DRAW_CHANGED;
    clearChangedFlags();
}

void StaticTiledScene::collectDamage(ScreenDamage& damage) {
    if (!props.isSet(SCENE_VISIBLE) || !drawable()) return;
    const Rect view = viewArea();
    const bool viewMoved = view.left != view_.left || view.top != view_.top || view.right != view_.right ||
                           view.bottom != view_.bottom;
    const bool scrolled = scrolledSinceDraw();
    bool changed = drawState_ == DRAW_FULL || viewMoved || scrolled;
    for (size_t i = 0; i < animatedTiles.size() && !changed; ++i) changed = animatedTiles[i]->props.isSet(CHANGED);
    if (!changed) return;
    if (drawState_ == DRAW_FULL || viewMoved) {
        damage.add(toSdl(view));
        damage.add(toSdl(view_));
        return;
    }
    if (addCellDamage(damage, scrolled)) return;
    damage.add(toSdl(lastDrawnArea_));
    damage.add(toSdl(areaNow()));
}

bool StaticTiledScene::addCellDamage(ScreenDamage& damage, bool scrolled) const {
    int32_t dx = 0;
    if (scrolled && (!blankKnown_ || !smallHorizontalShift(dx))) return false;
    const int32_t tw = tileSize[0], th = tileSize[1];
    const int32_t originX = static_cast<int32_t>(scrollOffset[0]) + topLeft[0];
    const int32_t originY = static_cast<int32_t>(scrollOffset[1]) + topLeft[1];
    const Rect drawn = areaFrom(originX, originY);
    if (drawn.empty()) return true;
    const int32_t columns = ceilDiv(drawn.right - originX, tw);
    const int32_t rows = ceilDiv(drawn.bottom - originY, th);
    // A cell looks different where its tile changed, or, after a scroll,
    // where its tile draws anything: at its new place and at the place its
    // content held before (dx to the left). The column before the first
    // one held what scrolled out on the left; the one after the last, what
    // stood at the right edge.
    const auto looksDifferent = [&](const ObjectBase* tile, int32_t number) {
        if (!tile) return false;
        if (tile->props.isSet(CHANGED) && std::find(animatedTiles.begin(), animatedTiles.end(), tile) != animatedTiles.end())
            return true;
        return scrolled && !(static_cast<size_t>(number) < blank_.size() && blank_[static_cast<size_t>(number)]);
    };
    for (int32_t row = 0; row < rows; ++row) {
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

void StaticTiledScene::findBlankTiles() {
    blankKnown_ = true;
    blank_.assign(tiles.size(), 0);
    std::vector<size_t> looked;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const ObjectBase* tile = tiles[i].get();
        if (!tile || std::find(animatedTiles.begin(), animatedTiles.end(), tile) != animatedTiles.end()) continue;
        if (tile->destRect.w <= 0 || tile->destRect.h <= 0) {
            blank_[i] = 1;
            continue;
        }
        looked.push_back(i);
    }
    if (looked.empty()) return;
    const int32_t cellW = tileExtent(0), cellH = tileExtent(1);
    const int32_t perRow = std::max<int32_t>(1, std::min<int32_t>(static_cast<int32_t>(looked.size()), 2048 / std::max(cellW, 1)));
    const int32_t rows = ceilDiv(static_cast<int32_t>(looked.size()), perRow);
    const int64_t width = int64_t{perRow} * cellW, height = int64_t{rows} * cellH;
    // Tiles too large to look at all at once are taken as drawing something.
    if (width > 4096 || height > 4096) return;
    SDL_Texture* scratch = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, static_cast<int>(width),
                                             static_cast<int>(height));
    if (!scratch) return;
    const SavedRenderTarget saved = currentRenderTarget(renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_Color color{0, 0, 0, 0};
    SDL_GetRenderDrawBlendMode(renderer, &blend);
    SDL_GetRenderDrawColor(renderer, &color.r, &color.g, &color.b, &color.a);
    SDL_SetRenderTarget(renderer, scratch);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    SDL_RenderClear(renderer);
    for (size_t k = 0; k < looked.size(); ++k) {
        const int position[2] = {static_cast<int>(k % static_cast<size_t>(perRow)) * cellW,
                                 static_cast<int>(k / static_cast<size_t>(perRow)) * cellH};
        tiles[looked[k]]->draw(renderer, position);
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), static_cast<int>(width) * 4) == 0;
    restoreRenderTarget(renderer, saved);
    SDL_SetRenderDrawBlendMode(renderer, blend);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_DestroyTexture(scratch);
    if (!read) return;
    for (size_t k = 0; k < looked.size(); ++k) {
        const ObjectBase& tile = *tiles[looked[k]];
        const int32_t x0 = static_cast<int32_t>(k % static_cast<size_t>(perRow)) * cellW;
        const int32_t y0 = static_cast<int32_t>(k / static_cast<size_t>(perRow)) * cellH;
        bool clear = true;
        for (int32_t y = y0; y < y0 + tile.destRect.h && clear; ++y)
            for (int32_t x = x0; x < x0 + tile.destRect.w && clear; ++x)
                clear = (pixels[static_cast<size_t>(y * width + x)] & 0xFFu) == 0;
        blank_[looked[k]] = clear ? 1 : 0;
    }
}

void StaticTiledScene::renderTargetsReset(bool deviceLost) {
    if (deviceLost) {
        // The texture went with the device: a new one at the next draw.
        destroyPicture();
        failedSize_[0] = failedSize_[1] = 0;
    }
    drawState_ = DRAW_FULL;
}

void StaticTiledScene::clearChangedFlags() {
    for (ObjectBase* tile : animatedTiles) tile->props.flags = static_cast<uint8_t>(tile->props.flags & ~CHANGED);
}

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

void StaticTiledScene::drawMapStrip(bool firstBand) {
    const int32_t bandTop = pen_[1];
    const int32_t mapCount = static_cast<int32_t>(tileMaps.maps.size());
    if (cursorMap_ < 0 || cursorMap_ >= mapCount) cursorMap_ = 0;
    bool firstMap = true;
    while (pen_[0] < limit_[0]) {
        const uint32_t rows = tileMaps.maps[cursorMap_].rows;
        cursorRow_ = firstBand ? tileMaps.firstRow % rows : 0;
        pen_[1] = bandTop;
        cursorColumn_ = firstMap ? tileMaps.firstColumn : 0;
        drawMapRows();
        firstMap = false;
        cursorMap_ = (cursorMap_ + 1) % mapCount;
        cursorRow_ = 0;
        cursorColumn_ = 0;
    }
}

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

void StaticTiledScene::drawTileRow() {
    switch (drawState_) {
        case DRAW_FULL:
            redrawFrom_[0] = pen_[0];
            redrawFrom_[1] = pen_[1];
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

ObjectBase* StaticTiledScene::tileFor(int32_t number) const {
    if (number < 0 || static_cast<size_t>(number) >= tiles.size()) return nullptr;
    return tiles[number].get();
}

void StaticTiledScene::fillRect(const Rect& rect) {
    const Rect inView{std::max(rect.left, view_.left), std::max(rect.top, view_.top), std::min(rect.right, view_.right),
                      std::min(rect.bottom, view_.bottom)};
    if (inView.empty()) return;
    const SDL_Rect screenRect = toSdl(inView);
    forEachPlace(screenRect, [&](int32_t x, int32_t y) {
        const SDL_Rect area{x, y, screenRect.w, screenRect.h};
        SDL_RenderFillRect(renderer, &area);
    });
}

void StaticTiledScene::drawTile(ObjectBase& tile, bool clearFirst) {
    const SDL_Rect screenRect{pen_[0], pen_[1], tile.destRect.w, tile.destRect.h};
    forEachPlace(screenRect, [&](int32_t x, int32_t y) {
        if (clearFirst) {
            const SDL_Rect area{x, y, screenRect.w, screenRect.h};
            SDL_RenderFillRect(renderer, &area);
        }
        const int position[2] = {x, y};
        tile.draw(renderer, position);
    });
}

void StaticTiledScene::fullRow(bool clearFirst) { drawRow(false, clearFirst); }

void StaticTiledScene::changedOnlyRow() { drawRow(true, true); }

// One row of the current map from the cursor to the limit. A tile is drawn
// when it changed, or (unless only changed tiles are wanted) when it lies
// at or past the point the redraw started from.
void StaticTiledScene::drawRow(bool changedOnly, bool clearFirst) {
    const RawTileMap& map = tileMaps.maps[cursorMap_];
    const RawTileMap::Row& row = map.data[cursorRow_];
    int32_t lastNumber = INT32_MIN;
    ObjectBase* tile = nullptr;
    for (uint32_t column = cursorColumn_; column < map.columns && pen_[0] < limit_[0]; ++column) {
        const int32_t number = row[column];
        if (number != lastNumber) {
            tile = tileFor(number);
            lastNumber = number;
        }
        if (tile && (tile->props.isSet(CHANGED) ||
                     (!changedOnly && pen_[0] >= redrawFrom_[0] && pen_[1] >= redrawFrom_[1])))
            drawTile(*tile, clearFirst);
        pen_[0] += tileSize[0];
    }
}

void StaticTiledScene::skipRow() {
    const RawTileMap& map = tileMaps.maps[cursorMap_];
    for (uint32_t column = cursorColumn_; column < map.columns && pen_[0] < limit_[0]; ++column) pen_[0] += tileSize[0];
}

StaticTiledScene::Rect StaticTiledScene::areaNow() const {
    return areaFrom(static_cast<int32_t>(scrollOffset[0]) + topLeft[0], static_cast<int32_t>(scrollOffset[1]) + topLeft[1]);
}

SDL_Rect StaticTiledScene::toSdl(const Rect& rect) {
    if (rect.empty()) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

StaticTiledScene::Rect StaticTiledScene::areaFrom(int32_t originX, int32_t originY) const {
    Rect area;
    const int32_t tw = tileSize[0], th = tileSize[1];
    const int32_t rows = static_cast<int32_t>(tileMaps.rowCount());
    if (rows == 0 || tw < 1 || th < 1) return area;
    const int32_t bandRows = (rows - tileMaps.firstRow % rows) + std::max<int32_t>(numberOfRepeats, 0) * rows;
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

void StaticTiledScene::collectCollisionTiles(float x, float y, int width, int height) {
    if (!grid_) {
        logMessage(LOG_ERROR, "StaticTiledScene::collectCollisionTiles", "No ScreenGrid present!");
        return;
    }
    // The maps are laid out from topLeft; cells come back in screen coordinates.
    const float left = static_cast<float>(topLeft[0]);
    const float top = static_cast<float>(topLeft[1]);
    tileMaps.collectTilesUnderRect(scrollOffset[0], scrollOffset[1], x - left, y - top, width, height, tileSize[0], tileSize[1],
                                   collected_, static_cast<uint16_t>(std::clamp(grid_->capacity[0], 0, 0xFFFF)),
                                   static_cast<uint16_t>(std::clamp(grid_->capacity[1], 0, 0xFFFF)));
    for (GridCell& cell : collected_.cells) {
        cell.x += left;
        cell.y += top;
    }
    grid_->fillGrid(collected_);
}
