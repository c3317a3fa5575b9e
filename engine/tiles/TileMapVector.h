#pragma once
// The tile maps of one tiled scene, laid side by side from left to right and
// repeating cyclically, and the scroll position: which map, column and row
// appear first (top left) on the screen.
#include <cstdint>
#include <vector>

#include "engine/tiles/RawTileMap.h"
#include "engine/tiles/ScreenGrid.h"

class TileMapVector {
public:
    // First map, column 0, row 0; logs when there are no maps.
    void setFirstStartingPoint();
    // 1 when the vector is empty or the map has the first map's row count;
    // otherwise logs and returns 0.
    int numberOfRowsInMapOK(const RawTileMap& map) const;
    // Appends a copy of the map when its row count fits.
    void addMap(const RawTileMap& map);

    // Moves the first visible column by one, across map borders, cyclically.
    void stepFirstColumn(bool forward);
    // The tile number shown dc columns right and dr rows below the first
    // visible tile (negative offsets go left and up); -1 without maps.
    int32_t getTileAt(int32_t columnOffset, int32_t rowOffset) const;
    // The cells covered by a screen rectangle for the given sub-tile scroll
    // offset; at most maxColumns x maxRows of them.
    void collectTilesUnderRect(float scrollX, float scrollY, float x, float y, int32_t width, int32_t height,
                               int32_t tileWidth, int32_t tileHeight, GridCells& out, uint16_t maxColumns = 0xFFFF,
                               uint16_t maxRows = 0xFFFF) const;

    // Rows of every map (those of the first map); 0 without maps.
    uint32_t rowCount() const { return maps.empty() ? 0 : maps.front().rows; }
    bool empty() const { return maps.empty(); }

    std::vector<RawTileMap> maps;
    int32_t count = 0;
    int32_t firstMapIndex = 0;
    uint16_t firstColumn = 0;
    uint16_t firstRow = 0;

private:
    uint64_t totalColumns() const;
};
