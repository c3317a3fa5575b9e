#include "engine/tiles/ScreenGrid.h"

#include <algorithm>

#include "engine/core/Log.h"

void ScreenGrid::setupGrid(int32_t capacityColumns, int32_t capacityRows, int32_t tileWidth, int32_t tileHeight,
                           int32_t widestHitbox, int32_t highestHitbox) {
    capacity[0] = std::max(capacityColumns, 0);
    capacity[1] = std::max(capacityRows, 0);
    tileSize[0] = tileWidth;
    tileSize[1] = tileHeight;
    hitboxOverhang[0] = widestHitbox - tileWidth;
    hitboxOverhang[1] = highestHitbox - tileHeight;
    columnOffset = 0;
    rowOffset = 0;
    lastColumn = 255;
    lastRow = 255;
    usedColumns = 0;
    usedRows = 0;
    cells_.assign(static_cast<size_t>(capacity[0]) * static_cast<size_t>(capacity[1]), GridCell{});
}

void ScreenGrid::fillGrid(const GridCells& block) {
    usedColumns = std::min<uint32_t>(block.columns, static_cast<uint32_t>(capacity[0]));
    usedRows = std::min<uint32_t>(block.rows, static_cast<uint32_t>(capacity[1]));
    columnOffset = 0;
    rowOffset = 0;
    lastColumn = static_cast<uint8_t>(usedColumns);
    lastRow = static_cast<uint8_t>(usedRows);
    // The stored cells keep the used columns side by side, so an index maps
    // onto them the same way it maps onto the block.
    for (uint32_t row = 0; row < usedRows; ++row)
        for (uint32_t column = 0; column < usedColumns; ++column)
            cells_[row * usedColumns + column] = block.cells[static_cast<size_t>(row) * block.columns + column];
}

const GridCell* ScreenGrid::getGridElement(uint32_t index) const {
    // Checked against the used extent in full width: byte-sized limits would
    // accept one row past the filled cells and wrap on wide screens.
    if (usedColumns == 0 || index >= usedColumns * usedRows) {
        logMessage(LOG_ERROR, "ScreenGrid::getGridElement", "objectIndex out of searchGrid bounds: %d", static_cast<int>(index));
        return nullptr;
    }
    const uint32_t column = columnOffset + index % usedColumns;
    const uint32_t row = rowOffset + index / usedColumns;
    return &cells_[row * usedColumns + column];
}
