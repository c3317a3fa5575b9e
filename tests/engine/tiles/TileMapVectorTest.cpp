// Tile map walking: which number shows at an offset from the first visible
// tile, how the first column steps across map borders, and which cells a
// rectangle covers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tiles/TileMapVector.h"
#include "tests/support/LogCapture.h"

namespace {

// A map whose numbers encode where they stand: map * 100 + row * 10 + column.
RawTileMap codedMap(int mapNumber, int rows, int columns) {
    RawTileMap map;
    for (int r = 0; r < rows; ++r) {
        RawTileMap::Row row;
        for (int c = 0; c < columns; ++c) row.push_back(mapNumber * 100 + r * 10 + c);
        map.appendRow(row);
    }
    return map;
}

int code(int map, int row, int column) { return map * 100 + row * 10 + column; }

// Two maps of 3 and 2 columns, 2 rows each.
TileMapVector twoMaps() {
    TileMapVector vector;
    vector.addMap(codedMap(0, 2, 3));
    vector.addMap(codedMap(1, 2, 2));
    vector.setFirstStartingPoint();
    return vector;
}

}  // namespace

TEST(TileMapVectorTest, GetTileAtWalksAcrossMapsInBothDirections) {
    struct Case {
        int firstMap, firstColumn, firstRow, dc, dr;
        int expected;
    };
    const Case cases[] = {
        // From map 1 column 1: right across the border into map 0.
        {1, 1, 0, 0, 0, code(1, 0, 1)},
        {1, 1, 0, 1, 0, code(0, 0, 0)},
        {1, 1, 0, 2, 0, code(0, 0, 1)},
        {1, 1, 0, 3, 0, code(0, 0, 2)},
        {1, 1, 0, 4, 0, code(1, 0, 0)},
        // Left.
        {1, 1, 0, -1, 0, code(1, 0, 0)},
        {1, 1, 0, -2, 0, code(0, 0, 2)},
        {1, 1, 0, -4, 0, code(0, 0, 0)},
        {1, 1, 0, -5, 0, code(1, 0, 1)},
        // More than a whole cycle (5 columns) each way.
        {0, 0, 0, 12, 0, code(0, 0, 2)},
        {0, 0, 0, -11, 0, code(1, 0, 1)},
        // Rows wrap from the first row, also upwards.
        {0, 2, 1, 0, 0, code(0, 1, 2)},
        {0, 2, 1, 1, 1, code(1, 0, 0)},
        {0, 2, 0, 0, -1, code(0, 1, 2)},
        {0, 0, 0, 0, 5, code(0, 1, 0)},
    };
    for (const Case& c : cases) {
        TileMapVector vector = twoMaps();
        vector.firstMapIndex = c.firstMap;
        vector.firstColumn = static_cast<uint16_t>(c.firstColumn);
        vector.firstRow = static_cast<uint16_t>(c.firstRow);
        EXPECT_EQ(vector.getTileAt(c.dc, c.dr), c.expected)
            << "from map " << c.firstMap << " column " << c.firstColumn << " row " << c.firstRow << ", offset " << c.dc
            << "," << c.dr;
    }
}

TEST(TileMapVectorTest, StepFirstColumnVisitsEveryColumnCyclically) {
    // (map, column) pairs in drawing order.
    const std::vector<std::pair<int, int>> order = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
    TileMapVector vector = twoMaps();
    for (size_t step = 1; step <= 2 * order.size(); ++step) {
        vector.stepFirstColumn(true);
        const auto& expected = order[step % order.size()];
        EXPECT_EQ(vector.firstMapIndex, expected.first) << "forward step " << step;
        EXPECT_EQ(vector.firstColumn, expected.second) << "forward step " << step;
        // The first visible tile is what getTileAt reports at offset 0.
        EXPECT_EQ(vector.getTileAt(0, 0), code(expected.first, 0, expected.second));
    }
    vector.setFirstStartingPoint();
    for (size_t step = 1; step <= 2 * order.size(); ++step) {
        vector.stepFirstColumn(false);
        const auto& expected = order[(2 * order.size() - step) % order.size()];
        EXPECT_EQ(vector.firstMapIndex, expected.first) << "backward step " << step;
        EXPECT_EQ(vector.firstColumn, expected.second) << "backward step " << step;
    }
}

TEST(TileMapVectorTest, StepFirstColumnMatchesGetTileAtOffsets) {
    // Stepping n times forward shows what offset n showed before.
    TileMapVector reference = twoMaps();
    for (int n = -7; n <= 7; ++n) {
        TileMapVector stepped = twoMaps();
        for (int i = 0; i < (n < 0 ? -n : n); ++i) stepped.stepFirstColumn(n > 0);
        EXPECT_EQ(stepped.getTileAt(0, 1), reference.getTileAt(n, 1)) << "n = " << n;
        EXPECT_EQ(stepped.getTileAt(-3, 0), reference.getTileAt(n - 3, 0)) << "n = " << n;
    }
}

TEST(TileMapVectorTest, MapsWithAnotherRowCountOrEmptyVectorsAreRefused) {
    TileMapVector vector;
    tgtest::LogCapture log;
    vector.setFirstStartingPoint();
    EXPECT_TRUE(log.contains("!E! TileMapVector::setFirstStartingPoint: TileMaps vector is empty!")) << log.dump();
    EXPECT_EQ(vector.getTileAt(0, 0), -1);
    vector.stepFirstColumn(true);  // nothing to step, nothing to break
    vector.stepFirstColumn(false);

    vector.addMap(codedMap(0, 3, 2));
    vector.addMap(codedMap(1, 4, 2));
    EXPECT_EQ(vector.count, 1);
    EXPECT_TRUE(log.contains("!E! TileMapVector::numberOfRowsInMapOK: Number of rows should be the same for all maps in a "
                             "tiled scene.Erroneous map has: 4 rows. Should have: 3 rows."))
        << log.dump();
    vector.addMap(codedMap(2, 3, 5));
    EXPECT_EQ(vector.count, 2);
}

TEST(RawTileMapTest, RowsMustKeepTheFirstRowsSize) {
    RawTileMap map;
    tgtest::LogCapture log;
    EXPECT_EQ(map.appendRow({1, 2, 3}), 1);
    EXPECT_EQ(map.appendRow({1, 2}), 0);
    EXPECT_TRUE(log.contains("!E! RawTileMap::rowSizeIsOK: Every row should be same-sized. Erroneous row size: 2, should be: 3"))
        << log.dump();
    EXPECT_EQ(map.rows, 1u);
    EXPECT_EQ(map.columns, 3u);
    map.clear();
    EXPECT_EQ(map.appendRow({4}), 1);
    EXPECT_EQ(map.columns, 1u);
}

TEST(TileMapVectorTest, CollectTilesUnderRectExamples) {
    struct Case {
        float scrollX, scrollY, x, y;
        int w, h;
        int columns, rows;
        int firstDc, firstDr;  // offset of the first covered tile
        float cellX, cellY;    // screen position of the first cell
    };
    const Case cases[] = {
        {0, 0, 20, 5, 10, 10, 1, 1, 1, 0, 16, 0},
        {0, 0, 10, 10, 10, 10, 2, 2, 0, 0, 0, 0},
        // Exactly one tile, aligned: one cell; shifted by one pixel: two.
        {0, 0, 16, 16, 16, 16, 1, 1, 1, 1, 16, 16},
        {0, 0, 17, 16, 16, 16, 2, 1, 1, 1, 16, 16},
        // Scrolled 4 pixels left: tiles start at x = -4, 12, 28, ...
        {-4, 0, 10, 0, 4, 4, 2, 1, 0, 0, -4, 0},
        {-4, 0, 12, 0, 4, 4, 1, 1, 1, 0, 12, 0},
        // Scrolled up 10 pixels: rows start at y = -10, 6, 22, ...
        {0, -10, 0, 6, 16, 16, 1, 1, 0, 1, 0, 6},
        {0, -10, 0, 0, 1, 1, 1, 1, 0, 0, 0, -10},
    };
    TileMapVector vector = twoMaps();
    for (const Case& c : cases) {
        GridCells cells;
        vector.collectTilesUnderRect(c.scrollX, c.scrollY, c.x, c.y, c.w, c.h, 16, 16, cells);
        SCOPED_TRACE(testing::Message() << "scroll " << c.scrollX << "," << c.scrollY << " rect " << c.x << "," << c.y << " "
                                        << c.w << "x" << c.h);
        ASSERT_EQ(cells.columns, c.columns);
        ASSERT_EQ(cells.rows, c.rows);
        ASSERT_EQ(cells.cells.size(), static_cast<size_t>(c.columns * c.rows));
        for (int k = 0; k < c.rows; ++k) {
            for (int i = 0; i < c.columns; ++i) {
                const GridCell& cell = cells.cells[static_cast<size_t>(k * c.columns + i)];
                EXPECT_EQ(cell.tile, vector.getTileAt(c.firstDc + i, c.firstDr + k));
                EXPECT_FLOAT_EQ(cell.x, c.cellX + 16.0f * static_cast<float>(i));
                EXPECT_FLOAT_EQ(cell.y, c.cellY + 16.0f * static_cast<float>(k));
            }
        }
    }
}

TEST(TileMapVectorTest, CollectTilesUnderRectKeepsWithinLimitsAndIgnoresEmptyRectangles) {
    TileMapVector vector = twoMaps();
    GridCells cells;
    vector.collectTilesUnderRect(0, 0, 0, 0, 1000, 1000, 16, 16, cells, 5, 4);
    EXPECT_EQ(cells.columns, 5);
    EXPECT_EQ(cells.rows, 4);
    vector.collectTilesUnderRect(0, 0, 0, 0, -40, 10, 16, 16, cells);
    EXPECT_EQ(cells.columns, 0);
    EXPECT_TRUE(cells.cells.empty());
    vector.collectTilesUnderRect(0, 0, 0, 0, 10, 10, 0, 16, cells);
    EXPECT_TRUE(cells.cells.empty());
}
