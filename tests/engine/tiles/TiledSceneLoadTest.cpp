// Loading tiled scenes from their files, scrolling state, and the collision
// grid the scenes hand to collision detection.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/loaders/TiledSceneFileLoader.h"
#include "engine/objects/ObjectManager.h"
#include "engine/tiles/ScrollableTiledScene.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/engine/tiles/TiledSceneTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using tiletest::TileScreen;

// Scenes are held only in the test bodies, so they are gone before TearDown destroys the managers
// and before `screen` destroys the renderer they draw with.
class TiledSceneLoad : public ::testing::Test {
protected:
    // Neither side is a multiple of the 16-pixel tile: 83 is 5 * 16 + 3 and 61 is 3 * 16 + 13. The
    // grid sizes expected below therefore have to allow for partly visible tiles.
    TiledSceneLoad() : screen(83, 61) {}
    void SetUp() override {
        TiledSceneFileLoader::install();
        objects = ObjectManager::createManager();
        SceneCollisionPropsProcessor::createManager();
        // "grass" and "sand" are 16 x 16 tiles; "wall" also collides.
        for (const char* name : {"grass", "sand"}) objects->addObject(name, TileScreen::tile(screen.tileSprite(0, 16, 16)).release());
        auto wall = TileScreen::tile(screen.tileSprite(1, 16, 16));
        wall->props.changeProp(COLLISION_POSSIBLE, 1);
        wall->props.changeProp(COLLISION_ENABLED, 1);
        wall->collisionProps = new ObjCollisionProps();
        wall->collisionProps->hitbox = &wallBox;
        objects->addObject("wall", wall.release());
    }
    // The reader put in place by install() is static state of the scene class. It is cleared here,
    // as it would otherwise still be set for a later test in the same process.
    void TearDown() override {
        SceneCollisionPropsProcessor::destroyManager();
        ObjectManager::destroyManager();
        StaticTiledScene::setSourceFactory(nullptr);
    }

    // Wraps `config` in a complete scene file and loads that. The text lands in [Config] right
    // before orderOfMaps, so each of its lines must end with a newline. Map A has 3 columns and
    // map B has 2, both with 2 rows, which gives a strip 5 tiles wide. An unexpected return code
    // fails the test, but the scene is still returned.
    template <typename T>
    std::unique_ptr<T> load(const std::string& config, ReturnCode expected = 0) {
        dir.writeResource("t.scene", "[Config]\n" + config +
                                         "orderOfMaps = A, B\n[Tiles]\ntileSprites = 0 grass, 1 sand, 2 wall\n"
                                         "[A]\nnumberOfRowsColumns = 2, 3\nmap = 0, 1, 2, 1, 2, 0\n"
                                         "[B]\nnumberOfRowsColumns = 2, 2\nmap = 2, 2, 0, 1\n");
        auto scene = std::make_unique<T>();
        scene->setRenderer(screen.renderer);
        // Has to be set before load(), because the tiles created there take over the scene's id.
        scene->sceneId = 4;
        EXPECT_EQ(scene->load("t.scene"), expected);
        return scene;
    }

    // The "wall" prototype stores the address of this box, not a copy. As a fixture member the box
    // is still alive when TearDown destroys the object manager.
    Hitbox wallBox{{0.0f, 0.0f}, {16.0f, 16.0f}};
    TileScreen screen;
    tgtest::ScopedWorkDir dir;
    ObjectManager* objects = nullptr;
};

TEST_F(TiledSceneLoad, StaticSceneTakesItsSizesFlagsAndGridFromTheFile) {
    tgtest::LogCapture log;
    auto scene = load<StaticTiledScene>("visible = false\ncollisionID = ground\ntopLeft = 5, 3\nbottomRight = 70, 50\n");
    EXPECT_EQ(scene->type.get(), static_cast<int8_t>(SceneTypeEnum::STATIC_TILED_SCENE));
    ASSERT_EQ(scene->tiles.size(), 3u);
    EXPECT_EQ(scene->tiles[2]->props.sceneId, 4);
    EXPECT_EQ(scene->tileSize[0], 16);  // tile 0's size
    EXPECT_EQ(scene->tileSize[1], 16);
    EXPECT_EQ(scene->topLeft[0], 5);
    EXPECT_EQ(scene->bottomRight[1], 50);
    EXPECT_EQ(scene->name, "ground");
    EXPECT_FALSE(scene->props.isSet(SCENE_VISIBLE));
    EXPECT_EQ(scene->tileMaps.count, 2);
    ASSERT_NE(scene->screenGrid(), nullptr);
    // 83 / 16 leaves a remainder: 5 + 2 columns; 61 / 16 too: 3 + 2 rows.
    EXPECT_EQ(scene->screenGrid()->capacity[0], 7);
    EXPECT_EQ(scene->screenGrid()->capacity[1], 5);
    // Checked before the next scene, whose missing grid logs an error on purpose.
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();

    // An explicit tileSize wins over the 16 x 16 size of tile 0. Without a collisionID the scene
    // builds no grid, so asking for its object count gives 0 and logs an error.
    auto sized = load<StaticTiledScene>("tileSize = 8, 12\n");
    EXPECT_EQ(sized->tileSize[0], 8);
    EXPECT_EQ(sized->tileSize[1], 12);
    EXPECT_EQ(sized->screenGrid(), nullptr);
    EXPECT_EQ(sized->getObjectCount(), 0u);
    EXPECT_TRUE(log.contains("!E! StaticTiledScene::getNumOfCollisionObjects: No ScreenGrid present!"));
}

// A tile wider than it is tall: the scene's tile height and its grid's rows
// come from the height, as the width and the columns from the width.
TEST_F(TiledSceneLoad, TilesThatAreNotSquareSizeTheSceneAndItsGridByBothSides) {
    objects->addObject("flat", TileScreen::tile(screen.tileSprite(2, 16, 8)).release());
    dir.writeResource("flat.scene", "[Config]\ncollisionID = ground\norderOfMaps = A\n[Tiles]\ntileSprites = 0 flat\n"
                                    "[A]\nnumberOfRowsColumns = 1, 2\nmap = 0, 0\n");
    StaticTiledScene scene;
    scene.setRenderer(screen.renderer);
    ASSERT_EQ(scene.load("flat.scene"), 0);
    EXPECT_EQ(scene.tileSize[0], 16);
    EXPECT_EQ(scene.tileSize[1], 8);
    ASSERT_NE(scene.screenGrid(), nullptr);
    // 83 / 16: 5 + 2 columns; 61 / 8: 7 + 2 rows.
    EXPECT_EQ(scene.screenGrid()->capacity[0], 7);
    EXPECT_EQ(scene.screenGrid()->capacity[1], 9);
}

// The sign of each velocity part selects a direction flag: negative x is left, positive x right,
// negative y up, positive y down. The flags of both axes are combined, and a file without a
// velocity gives 0.
TEST_F(TiledSceneLoad, ScrollingSceneReadsItsVelocity) {
    auto scene = load<ScrollableTiledScene>("velocity = -32, 8\n");
    EXPECT_EQ(scene->type.get(), static_cast<int8_t>(SceneTypeEnum::SCROLLABLE_TILED_SCENE));
    EXPECT_EQ(scene->velocity[0], -32);
    EXPECT_EQ(scene->getDirection(), ScrollableTiledScene::MOVES_LEFT | ScrollableTiledScene::MOVES_DOWN);

    auto other = load<ScrollableTiledScene>("velocity = 32, -8\n");
    EXPECT_EQ(other->velocity[1], -8);
    EXPECT_EQ(other->getDirection(), ScrollableTiledScene::MOVES_RIGHT | ScrollableTiledScene::MOVES_UP);

    // Capturing starts only here, so the message about the velocity must come from the load that
    // lacks one.
    tgtest::LogCapture log;
    auto still = load<ScrollableTiledScene>("");
    EXPECT_EQ(still->getDirection(), 0);
    EXPECT_TRUE(log.contains("velocity")) << log.dump();
}

TEST_F(TiledSceneLoad, FailedLoadsLeaveNoTilesAndAreReported) {
    tgtest::LogCapture log;
    // There is no [Config] section, which load() answers with code 12.
    dir.writeResource("bad.scene", "[Tiles]\ntileSprites = 0 grass\n");
    StaticTiledScene scene;
    scene.setRenderer(screen.renderer);
    EXPECT_EQ(scene.load("bad.scene"), 12);
    EXPECT_NE(scene.load("absent.scene"), 0);
    EXPECT_TRUE(scene.tileMaps.empty());
    scene.draw();  // nothing to draw, nothing to break

    // With no reader installed, load() fails with 6 instead of the 12 seen above for the same
    // file, so the missing reader is noticed before the file's content matters.
    StaticTiledScene::setSourceFactory(nullptr);
    EXPECT_EQ(scene.load("bad.scene"), 6);
    EXPECT_TRUE(log.contains("No tiled scene file reader installed. Scene file: bad.scene")) << log.dump();
}

TEST_F(TiledSceneLoad, LoadingAgainReplacesTheMapsInsteadOfAddingToThem) {
    auto scene = load<StaticTiledScene>("");
    // Adding instead of replacing would leave 4 maps here, as t.scene is the file that the helper
    // has just loaded.
    EXPECT_EQ(scene->load("t.scene"), 0);
    EXPECT_EQ(scene->tileMaps.count, 2);
    EXPECT_EQ(scene->tiles.size(), 3u);
}

TEST_F(TiledSceneLoad, ScrollingStepsTheFirstColumnEveryWholeTileAndWrapsAround) {
    // 16-pixel tiles at -32 pixels per second: one column every half second.
    auto scene = load<ScrollableTiledScene>("velocity = -32, 0\n");
    scene->draw();
    int steps = 0;
    uint16_t lastColumn = scene->tileMaps.firstColumn;
    int32_t lastMap = scene->tileMaps.firstMapIndex;
    std::vector<int> stepFrames;
    for (int frame = 1; frame <= 155; ++frame) {  // a little over 2.5 s at 60 frames per second
        // Three frames take 17 + 17 + 16 = 50 ms, so 30 frames make the half second of one step.
        // All 155 frames add up to 2584 ms, or about 82.7 pixels: five tiles of 16 and not yet a
        // sixth.
        scene->update(frame % 3 == 0 ? 16 : 17);
        EXPECT_GE(scene->scrollOffset[0], -16.0f);
        EXPECT_LE(scene->scrollOffset[0], 0.0f);
        // The first visible column is a pair of map and column within that map, so a step from the
        // end of A to the start of B is seen in either value.
        if (scene->tileMaps.firstColumn != lastColumn || scene->tileMaps.firstMapIndex != lastMap) {
            ++steps;
            stepFrames.push_back(frame);
        }
        lastColumn = scene->tileMaps.firstColumn;
        lastMap = scene->tileMaps.firstMapIndex;
    }
    ASSERT_EQ(steps, 5) << "one step per half second";
    // A step falls on the first frame that completes a tile, so whole-millisecond frames may shift
    // it by one.
    for (size_t i = 1; i < stepFrames.size(); ++i) EXPECT_NEAR(stepFrames[i] - stepFrames[i - 1], 30, 1);
    // Five columns in all (3 + 2): back at the start.
    EXPECT_EQ(scene->tileMaps.firstMapIndex, 0);
    EXPECT_EQ(scene->tileMaps.firstColumn, 0);

    // Down: the first row steps back, before row 0 comes the last row.
    auto down = load<ScrollableTiledScene>("velocity = 0, 40\n");
    // 40 pixels per second for 200 ms is 8 pixels. An offset of +8 would uncover the top edge, so
    // the first row goes from 0 back to 1, the last of two, and the offset becomes 8 - 16 = -8.
    down->update(200);
    EXPECT_EQ(down->tileMaps.firstRow, 1);
    EXPECT_FLOAT_EQ(down->scrollOffset[1], -8.0f);
    // A disabled scene stands still.
    down->props.changeProp(SCENE_ENABLED, 0);
    // Had the scene moved, another 8 pixels would bring the offset to 0.
    down->update(200);
    EXPECT_FLOAT_EQ(down->scrollOffset[1], -8.0f);
}

TEST_F(TiledSceneLoad, GridCellsUnderAHitboxAreTheSceneObjects) {
    auto scene = load<StaticTiledScene>("collisionID = ground\n");
    // Maps side by side: row 0 is 0 1 2 2 2 | 0 1 2 ..., row 1 is 1 2 0 0 1.
    scene->collectCollisionTiles(20.0f, 5.0f, 10, 10);
    // The box spans x 20 to 30 and y 5 to 15, which lies within column 1 (16 to 32) of row 0. That
    // cell holds "sand", so cells are collected even when their tile has no collision of its own.
    ASSERT_EQ(scene->getObjectCount(), 1u);
    ObjectPositionInfo info = scene->getObjectInfo(0);
    EXPECT_EQ(info.index, 1);
    EXPECT_EQ(info.object, scene->tiles[1].get());
    EXPECT_FLOAT_EQ(info.x, 16.0f);
    EXPECT_FLOAT_EQ(info.y, 0.0f);

    scene->collectCollisionTiles(40.0f, 10.0f, 10, 10);  // 2 x 2 cells from column 2
    ASSERT_EQ(scene->getObjectCount(), 4u);
    // The box spans x 40 to 50 and y 10 to 20, crossing the borders at 48 and 16. Cells come row
    // by row: columns 2 and 3 of row 0, then the same columns of row 1.
    const int expected[4] = {2, 2, 0, 0};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(scene->getObjectInfo(i).index, expected[i]) << i;
    EXPECT_FLOAT_EQ(scene->getObjectInfo(3).x, 48.0f);
    EXPECT_FLOAT_EQ(scene->getObjectInfo(3).y, 16.0f);

    // Laid out from topLeft, the cells move with it.
    auto shifted = load<StaticTiledScene>("collisionID = ground\ntopLeft = 5, 3\n");
    // Less the topLeft of 5, 3 this is the point 20, 5 of the first query. The same cell is found,
    // and its reported position is 16 + 5 = 21 and 0 + 3 = 3.
    shifted->collectCollisionTiles(25.0f, 8.0f, 10, 10);
    ASSERT_EQ(shifted->getObjectCount(), 1u);
    EXPECT_FLOAT_EQ(shifted->getObjectInfo(0).x, 21.0f);
    EXPECT_FLOAT_EQ(shifted->getObjectInfo(0).y, 3.0f);

    // The collidable tile shares its prototype's collision properties.
    EXPECT_EQ(scene->tiles[2]->collisionProps, objects->prototypes().at("wall")->collisionProps);
    tgtest::LogCapture log;
    // Only 4 cells are collected at this point; an index beyond them yields an empty entry and a
    // log line instead of a read outside the grid.
    EXPECT_EQ(scene->getObjectInfo(99).object, nullptr);
    EXPECT_TRUE(log.contains("objectIndex out of searchGrid bounds: 99"));
}

}  // namespace
