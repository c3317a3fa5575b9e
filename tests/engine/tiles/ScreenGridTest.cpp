// The collision grid: filled cells are found by row-major index; indexes
// past the filled block are refused.
#include <gtest/gtest.h>

#include "engine/tiles/ScreenGrid.h"
#include "tests/support/LogCapture.h"

TEST(ScreenGridTest, CellsAreFoundByRowMajorIndexAndOutsideIndexesRefused) {
    ScreenGrid grid;
    grid.setupGrid(4, 3, 16, 16, 20, 16);
    EXPECT_EQ(grid.hitboxOverhang[0], 4);
    EXPECT_EQ(grid.hitboxOverhang[1], 0);

    GridCells block;
    block.columns = 3;
    block.rows = 2;
    for (int i = 0; i < 6; ++i) block.cells.push_back(GridCell{i * 10, static_cast<float>(i), 0.0f});
    grid.fillGrid(block);
    ASSERT_EQ(grid.usedCellCount(), 6u);
    for (uint32_t index = 0; index < 6; ++index) {
        const GridCell* cell = grid.getGridElement(index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->tile, static_cast<int>(index) * 10);
    }
    tgtest::LogCapture log;
    // One row past the filled block, and an index that a byte-sized row
    // would wrap back to row 0.
    EXPECT_EQ(grid.getGridElement(6), nullptr);
    EXPECT_EQ(grid.getGridElement(3 * 256), nullptr);
    EXPECT_EQ(log.count("!E! ScreenGrid::getGridElement: objectIndex out of searchGrid bounds: "), 2) << log.dump();
}

TEST(ScreenGridTest, FillingIsCutToTheCapacity) {
    ScreenGrid grid;
    grid.setupGrid(2, 2, 16, 16, 16, 16);
    GridCells block;
    block.columns = 3;
    block.rows = 3;
    for (int i = 0; i < 9; ++i) block.cells.push_back(GridCell{i, 0.0f, 0.0f});
    grid.fillGrid(block);
    EXPECT_EQ(grid.usedColumns, 2u);
    EXPECT_EQ(grid.usedRows, 2u);
    EXPECT_EQ(grid.getGridElement(2)->tile, 3);  // second row of the block starts at 3
    EXPECT_EQ(grid.getGridElement(3)->tile, 4);

    ScreenGrid unfilled;
    tgtest::LogCapture log;
    EXPECT_EQ(unfilled.getGridElement(0), nullptr);
    EXPECT_TRUE(log.contains("objectIndex out of searchGrid bounds: 0"));
}
