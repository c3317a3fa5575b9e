/*
 * Treats several tile maps as one endless strip of columns and works out which tiles a screen
 * rectangle covers. addMap refuses a map whose row count differs from the first one's, so rows can
 * wrap by a single number. The first map and first column together mark the strip's left edge on
 * screen: stepping moves that edge, and getTileAt counts from it, wrapping in both directions. The
 * rectangle query turns pixels into column and row offsets and asks getTileAt for each cell.
 */
#include "engine/tiles/TileMapVector.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

void TileMapVector::setFirstStartingPoint() {
    firstMapIndex = 0;
    firstColumn = 0;
    firstRow = 0;
    count = static_cast<int32_t>(maps.size());
    if (maps.empty()) logMessage(LOG_ERROR, "TileMapVector::setFirstStartingPoint", "TileMaps vector is empty!");
}

int TileMapVector::numberOfRowsInMapOK(const RawTileMap& map) const {
    if (maps.empty() || map.rows == maps.front().rows) return 1;
    logMessage(LOG_ERROR, "TileMapVector::numberOfRowsInMapOK",
               "Number of rows should be the same for all maps in a tiled scene.Erroneous map has: %d rows. Should have: %d rows.",
               static_cast<int>(map.rows), static_cast<int>(maps.front().rows));
    return 0;
}

void TileMapVector::addMap(const RawTileMap& map) {
    if (!numberOfRowsInMapOK(map)) return;
    maps.push_back(map);
    count = static_cast<int32_t>(maps.size());
}

void TileMapVector::stepFirstColumn(bool forward) {
    if (maps.empty()) return;
    // Taken from maps rather than count, because maps is public and changing it directly does not
    // refresh count.
    const int32_t mapCount = static_cast<int32_t>(maps.size());
    if (firstMapIndex < 0 || firstMapIndex >= mapCount) firstMapIndex = 0;
    if (forward) {
        ++firstColumn;
        if (firstColumn >= maps[firstMapIndex].columns) {
            firstMapIndex = (firstMapIndex + 1) % mapCount;
            firstColumn = 0;
        }
        return;
    }
    if (firstColumn > 0) {
        --firstColumn;
        return;
    }
    // Adding mapCount before subtracting keeps the dividend from going negative: with 3 maps,
    // index 0 gives (0 + 3 - 1) % 3 = 2.
    firstMapIndex = (firstMapIndex + mapCount - 1) % mapCount;
    const uint32_t columns = maps[firstMapIndex].columns;
    // columns is unsigned, so a map without columns must not reach the subtraction, which would
    // wrap around.
    firstColumn = static_cast<uint16_t>(columns > 0 ? columns - 1 : 0);
}

uint64_t TileMapVector::totalColumns() const {
    uint64_t total = 0;
    for (const RawTileMap& map : maps) total += map.columns;
    return total;
}

int32_t TileMapVector::getTileAt(int32_t columnOffset, int32_t rowOffset) const {
    const uint64_t total = totalColumns();
    const uint32_t rows = rowCount();
    if (total == 0 || rows == 0) return -1;
    const int32_t mapCount = static_cast<int32_t>(maps.size());
    int32_t mapIndex = (firstMapIndex >= 0 && firstMapIndex < mapCount) ? firstMapIndex : 0;

    // Moving left by n is moving right by total - n on the cycle of all
    // columns, so both directions reduce to one walk to the right.
    const uint64_t distance = static_cast<uint64_t>(std::llabs(static_cast<long long>(columnOffset))) % total;
    // With maps of 10 and 5 columns, first column 8 and offset -10, steps is 15 - 10 = 5, then 13
    // from the first map's left edge; the walk subtracts 10 and ends at column 3 of the second
    // map.
    uint64_t steps = columnOffset >= 0 ? distance : (total - distance) % total;
    uint64_t column = firstColumn;
    steps += column;
    // Ends because total is above zero, so every full round lowers steps; a map without columns
    // subtracts nothing and is passed over.
    while (steps >= maps[mapIndex].columns) {
        steps -= maps[mapIndex].columns;
        mapIndex = (mapIndex + 1) % mapCount;
    }
    column = steps;

    int64_t row = (static_cast<int64_t>(firstRow) + rowOffset) % static_cast<int64_t>(rows);
    // The remainder keeps the sign of the dividend: with 8 rows, first row 1 and offset -3 it is
    // -2, which becomes row 6.
    if (row < 0) row += rows;
    const RawTileMap& map = maps[mapIndex];
    if (static_cast<size_t>(row) >= map.data.size() || column >= map.data[row].size()) return -1;
    return map.data[row][column];
}

void TileMapVector::collectTilesUnderRect(float scrollX, float scrollY, float x, float y, int32_t width, int32_t height,
                                          int32_t tileWidth, int32_t tileHeight, GridCells& out, uint16_t maxColumns,
                                          uint16_t maxRows) const {
    out.columns = 0;
    out.rows = 0;
    out.cells.clear();
    if (tileWidth <= 0 || tileHeight <= 0) return;
    const float tw = static_cast<float>(tileWidth);
    const float th = static_cast<float>(tileHeight);

    // Where the first visible tile starts, inside its own width.
    const float ox = scrollX != 0.0f ? tw - std::fabs(scrollX) : 0.0f;
    const float oy = scrollY != 0.0f ? th - std::fabs(scrollY) : 0.0f;
    // The rectangle in picture coordinates, measured from the first visible tile.
    const float ax = std::fabs(scrollX) + x;
    const float ay = std::fabs(scrollY) + y;
    const auto floorToInt = [](float value) { return static_cast<int32_t>(static_cast<float>(std::floor(static_cast<double>(value)))); };
    const int32_t firstColumnOffset = floorToInt(ax / tw);
    const int32_t firstRowOffset = floorToInt(ay / th);
    // Left edge of the cell under x, on the grid shifted by the scroll. With 32-pixel tiles,
    // scrollX 10 and x 30, ox is 22 and bx is 22, while ax is 40 and so selects column offset 1.
    const float bx = tw * static_cast<float>(std::floor(static_cast<double>((x - ox) / tw))) + ox;
    const float by = th * static_cast<float>(std::floor(static_cast<double>((y - oy) / th))) + oy;

    const auto cellCount = [](float start, int32_t size, int32_t tile, uint16_t limit) -> uint16_t {
        // The part of the first cell before the rectangle adds to the length to cover: start 40,
        // size 32 and tile 32 give 8 + 32 = 40 pixels, hence 2 cells.
        const int32_t inside = std::abs(static_cast<int32_t>(start) % tile);
        const float count = static_cast<float>(std::ceil(static_cast<double>(static_cast<float>(inside + size) / static_cast<float>(tile))));
        // An empty or inverted rectangle covers nothing.
        if (!(count > 0.0f)) return 0;
        // Compared as float before the cast, since a count above the uint16_t range could not be
        // converted.
        return count >= static_cast<float>(limit) ? limit : static_cast<uint16_t>(count);
    };
    out.columns = cellCount(ax, width, tileWidth, maxColumns);
    out.rows = cellCount(ay, height, tileHeight, maxRows);
    // Cells are stored row by row; widening first keeps the product of two 16-bit counts from
    // overflowing int.
    out.cells.resize(static_cast<size_t>(out.columns) * out.rows);
    for (uint16_t k = 0; k < out.rows; ++k) {
        for (uint16_t i = 0; i < out.columns; ++i) {
            GridCell& cell = out.cells[static_cast<size_t>(k) * out.columns + i];
            cell.tile = getTileAt(firstColumnOffset + i, firstRowOffset + k);
            cell.x = bx + static_cast<float>(i) * tw;
            cell.y = by + static_cast<float>(k) * th;
        }
    }
}
