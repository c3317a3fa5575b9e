#pragma once
// One tile map: rows of tile numbers, every row as long as the first.
#include <cstdint>
#include <vector>

class RawTileMap {
public:
    using Row = std::vector<int32_t>;

    // 1 when the map has no rows yet or the row is as long as the others;
    // otherwise logs and returns 0.
    int rowSizeIsOK(const Row& row) const;
    // Appends the row when rowSizeIsOK passes (the first row sets the
    // column count); returns that check's result.
    int appendRow(const Row& row);
    // No rows, no columns.
    void clear();

    uint32_t columns = 0;
    uint32_t rows = 0;
    std::vector<Row> data;
};
