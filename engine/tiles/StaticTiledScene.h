#pragma once
// A scene that shows tile maps: each tile number stands for one object
// (usually a TileElement; animated objects work too). The tiles are drawn
// once into a picture texture that covers the part of the screen the maps
// can reach; later frames copy that picture and redraw only the tiles whose
// objects changed.
//
// Drawing walks bands of maps from the draw origin: a band is the maps laid
// side by side (cyclically, starting at the first visible map and column)
// until the right limit, each map with all its rows (the first band from
// the first visible row); 1 + numberOfRepeats bands are drawn below each
// other, down to the bottom limit.
//
// Every tile drawn into an existing picture first has its rectangle cleared
// to transparent, so a changed tile leaves no trace of its old pixels. A
// scene that scrolls keeps its picture as a ring (see TilePicture): a
// scroll copies nothing, and only the strip that came into view is drawn.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/RenderTarget.h"
#include "engine/scenes/Scene.h"
#include "engine/tiles/ScreenGrid.h"
#include "engine/tiles/TileMapVector.h"
#include "engine/tiles/TilePicture.h"
#include "engine/tiles/TiledSceneSource.h"

class StaticTiledScene : public Scene {
public:
    // Makes the reader of one tiled scene file for the given targets;
    // installed by the layer that reads scene files (the engine start-up).
    using SourceFactory = std::unique_ptr<TiledSceneSource> (*)(int32_t sceneId, const TiledSceneTargets& targets);
    static void setSourceFactory(SourceFactory factory);
    static SourceFactory sourceFactory();

    // Draw states: what the next pass over the tiles does.
    enum DrawState : uint8_t {
        DRAW_FULL = 0,           // the whole picture, from scratch
        DRAW_SCROLLED = 1,       // scrolled since the last picture
        DRAW_STRIP = 2,          // every tile up to the limit (strip on the left or top)
        DRAW_STRIP_AND_CHANGED = 3,  // tiles right of / below the redraw point, and changed tiles
        DRAW_CHANGED_AFTER_SCROLL = 4,
        DRAW_CHANGED = 5,        // only tiles whose objects changed
    };

    StaticTiledScene();
    ~StaticTiledScene() override;

    ReturnCode load(const std::string& fileName) override;
    // Brings the cached picture up to date; draw then only copies it.
    void prepareDraw() override;
    void draw() override;
    void update(uint32_t milliseconds) override;
    // The grid cell at the index: (tile number, its object, cell x, cell y).
    ObjectPositionInfo getObjectInfo(uint32_t index) override;
    // Cells collected last; 0 (logged) for a scene without a grid.
    uint32_t getObjectCount() override { return getNumOfCollisionObjects(); }
    uint32_t getNumOfCollisionObjects();
    // Collects the cells under a rectangle in screen coordinates (an
    // object's hitbox top-left corner and size) for getObjectCount and
    // getObjectInfo to walk.
    void collectCollisionTiles(float x, float y, int width, int height) override;

    // Where the picture will look different: the area the maps cover when
    // the picture is new or scrolled along y or by a tile or more; after a
    // smaller scroll along x, the cells of tiles that draw something, at
    // their old and new places; the cells of animated tiles that changed.
    void collectDamage(ScreenDamage& damage) override;
    // The next draw paints the picture from scratch (on new textures when
    // the device lost them).
    void renderTargetsReset(bool deviceLost) override;

    // Empties the scene: no tiles, maps or grid, default sizes, new textures.
    virtual void reset();
    // Lets the source read the file, then takes the tile size and the
    // optional "topLeft", "bottomRight" and "tileSize" of "Config".
    virtual ReturnCode loadConfig(const std::string& fileName, TiledSceneSource& source);

    // The cached picture; after a scroll its content wraps around the
    // texture's edges (see TilePicture).
    SDL_Texture* pictureTexture() const { return picture_.texture(); }
    // Copies the cached picture as it stands onto the current target at
    // its place on the screen (what draw ends with).
    void showPicture() { picture_.show(renderer); }
    uint8_t drawState() const { return drawState_; }
    const ScreenGrid* screenGrid() const { return grid_.get(); }

    std::vector<std::unique_ptr<ObjectBase>> tiles;
    std::vector<ObjectBase*> animatedTiles;
    int8_t numberOfRepeats = 0;
    TileMapVector tileMaps;
    int32_t tileSize[2] = {1, 1};
    int32_t topLeft[2] = {0, 0};
    int32_t bottomRight[2] = {0, 0};
    float scrollOffset[2] = {0.0f, 0.0f};

protected:
    struct Rect {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool empty() const { return right <= left || bottom <= top; }
    };

    // One row of the map under the cursor, by draw state.
    virtual void drawTileRow();
    // One band of maps from the current pen position.
    virtual void drawMapStrip(bool firstBand);

    // Whether there is anything the walk can draw without looping forever.
    bool drawable() const;
    // Paints what changed in the picture when anything did; false when
    // there is no picture to show.
    bool updatePicture();
    // Whether the picture differs from what the scene shows now.
    bool pictureOutdated() const;
    // Brings the picture up to date by the draw state.
    virtual void paintPicture();
    // Makes the picture fit the view (new pixels start a full draw); false
    // when there is no picture.
    bool preparePicture();
    // The screen area the picture must cover: wherever the walk can draw on
    // the screen, from any scroll within one tile.
    Rect viewArea() const;
    // The area the picture covers now.
    Rect pictureView() const;
    // Texels the ring adds beyond the view on each axis (0: no ring).
    virtual int32_t ringSpare(int axis) const { return (void)axis, 0; }
    // Whether the picture moved by a pixel or more since the last draw.
    virtual bool scrolledSinceDraw() const { return false; }
    // How far the picture's content moves at the next paint (dx), when by
    // less than a tile and along x only; false for any other move (the
    // bands' layout may change with it).
    virtual bool smallHorizontalShift(int32_t& dx) const {
        dx = 0;
        return true;
    }
    // Adds the cells that look different (see collectDamage); false when
    // the move asks for the whole area instead.
    bool addCellDamage(ScreenDamage& damage, bool scrolled) const;
    // Finds the tiles that leave the picture transparent wherever they
    // stand (drawn once side by side off screen and read back), so that a
    // scroll does not count their cells as changed and a paint leaves them
    // out. Animated tiles never count as blank.
    void findBlankTiles();
    // Reading pixels back costs no more than a copy (the software renderer
    // draws in memory): the blank tiles are looked for before the first
    // picture is painted, not after it.
    bool readsBackAtNoCost() const;
    // The largest of the tile size and every tile's own size on an axis.
    int32_t tileExtent(int axis) const;
    void computeOrigin();
    // Switches to the picture texture (clearing it in state DRAW_FULL) and
    // back.
    void beginPicture();
    void endPicture();
    // Clears the whole picture (the ring starts anew).
    void clearPicture();
    void drawBands();
    void drawMapRows();
    // Every tile under the cursor's row that is changed or at or beyond the
    // redraw point, while the pen is left of the limit.
    void fullRow(bool clearFirst);
    void changedOnlyRow();
    void drawRow(bool changedOnly, bool clearFirst);
    // Moves the pen over the row without drawing.
    void skipRow();
    // A blank tile's place is only cleared (when asked to be).
    void drawTile(ObjectBase& tile, bool clearFirst, bool blank);
    // Around each paint of the picture: a paint from scratch notes where
    // it drew tiles that are not blank, for the picture's show.
    void startCollectingPaintedTiles();
    void collectPaintedTile(const SDL_Rect& screenRect);
    void finishCollectingPaintedTiles();
    // Shows the picture; after a paint from scratch that noted its tiles,
    // only where they were painted.
    void showPaintedPicture();
    ObjectBase* tileFor(int32_t number) const;
    void clearChangedFlags();
    void updateAnimatedTiles(uint32_t milliseconds);
    // The picture area the bands cover for the current origin and first
    // row, cut to the picture.
    Rect drawnArea() const { return areaFrom(origin_[0], origin_[1]); }
    Rect areaFrom(int32_t originX, int32_t originY) const;
    // The area drawnArea() gives for the scroll as it stands now.
    Rect areaNow() const;
    static SDL_Rect toSdl(const Rect& rect);
    // Fills the part of a screen rectangle inside the view, in the picture,
    // with the draw colour.
    void fillRect(const Rect& rect);

    std::unique_ptr<ScreenGrid> grid_;
    Rect lastDrawnArea_;  // what the last draw covered
    GridCells collected_;
    int8_t repeatsLeft_ = 0;
    int32_t cursorMap_ = 0;
    uint32_t cursorColumn_ = 0;
    uint32_t cursorRow_ = 0;
    int32_t origin_[2] = {0, 0};
    int32_t pen_[2] = {0, 0};
    int32_t redrawFrom_[2] = {0, 0};
    int32_t limit_[2] = {0, 0};
    uint8_t drawState_ = DRAW_FULL;
    TilePicture picture_;
    // The logical screen's size, taken at reset.
    int32_t screen_[2] = {0, 0};
    // What cleared parts of the picture hold: transparent.
    static constexpr SDL_Color kPictureClear{128, 128, 128, 0};

private:
    void fillTileSize();

    SavedRenderTarget savedTarget_;
    SDL_BlendMode savedBlend_ = SDL_BLENDMODE_NONE;
    SDL_Color savedColor_{0, 0, 0, 0};
    bool sizeReported_ = false;
    // Per tile number: 1 when the tile draws nothing (see findBlankTiles).
    std::vector<uint8_t> blank_;
    bool blankKnown_ = false;
    // Where the last paint from scratch drew tiles that are not blank, on
    // the screen, rows of neighbours joined; everywhere else the picture is
    // transparent and showing it changes nothing. Valid until the next
    // paint, and only when the blank tiles were known and every tile has
    // the tile size (none reaches into its neighbours' cells).
    std::vector<SDL_Rect> paintedTiles_;
    bool collectingTiles_ = false;
    bool showPaintedTilesOnly_ = false;
};
