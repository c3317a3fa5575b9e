#pragma once
// The cells of a tiled scene that lie under one object's hitbox, handed to
// collision detection as the scene's objects.
#include <cstdint>
#include <vector>

struct GridCell {
    int32_t tile = 0;  // tile number
    float x = 0.0f;    // screen position of the tile
    float y = 0.0f;
};

// A block of cells, row after row.
struct GridCells {
    uint16_t columns = 0;
    uint16_t rows = 0;
    std::vector<GridCell> cells;
};

class ScreenGrid {
public:
    // Allocates capacity columns x rows; the overhang is how far the largest
    // tile hitbox reaches beyond a tile.
    void setupGrid(int32_t capacityColumns, int32_t capacityRows, int32_t tileWidth, int32_t tileHeight,
                   int32_t widestHitbox, int32_t highestHitbox);
    // Copies the block in, cut to the capacity.
    void fillGrid(const GridCells& block);
    // The cell for a row-major index below used columns x used rows; null
    // (logged) for any other index.
    const GridCell* getGridElement(uint32_t index) const;

    uint32_t usedCellCount() const { return usedColumns * usedRows; }

    uint8_t columnOffset = 0;
    uint8_t rowOffset = 0;
    uint8_t lastColumn = 255;
    uint8_t lastRow = 255;
    uint32_t usedColumns = 0;
    uint32_t usedRows = 0;
    int32_t hitboxOverhang[2] = {0, 0};
    int32_t capacity[2] = {0, 0};
    int32_t tileSize[2] = {0, 0};

private:
    std::vector<GridCell> cells_;  // capacity columns x capacity rows, row-major
};
