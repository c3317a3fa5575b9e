/*
 * Builds a tile map row by row and keeps it rectangular. A row of the wrong length leaves the map
 * as it was.
 */
#include "engine/tiles/RawTileMap.h"

#include "engine/core/Log.h"

int RawTileMap::rowSizeIsOK(const Row& row) const {
    if (data.empty() || row.size() == columns) return 1;
    logMessage(LOG_ERROR, "RawTileMap::rowSizeIsOK", "Every row should be same-sized. Erroneous row size: %d, should be: %d",
               static_cast<int>(row.size()), static_cast<int>(columns));
    return 0;
}

int RawTileMap::appendRow(const Row& row) {
    if (!rowSizeIsOK(row)) return 0;
    // Has to run before push_back, since afterwards the map no longer counts as empty.
    if (data.empty()) columns = static_cast<uint32_t>(row.size());
    data.push_back(row);
    rows = static_cast<uint32_t>(data.size());
    return 1;
}

void RawTileMap::clear() {
    data.clear();
    rows = 0;
    columns = 0;
}
