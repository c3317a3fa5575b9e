// Tiled scene files: the tile table, the maps and what is refused on the way.
#include "engine/loaders/TiledSceneFileLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/objects/ObjectManager.h"
#include "engine/objects/TileElement.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/support/LogCapture.h"

namespace {

// Gives each test a set of tile prototypes and a load() that runs a new loader over a scene text.
// The loader writes into the fixture's members through the pointers in TiledSceneTargets, and the
// tests look at those members afterwards.
class TiledSceneFile : public ::testing::Test {
protected:
    void SetUp() override {
        objects = ObjectManager::createManager();
        SceneCollisionPropsProcessor::createManager();
        // "grass", "water", "rock" are plain tiles; "flower" is a basic
        // object, which needs updates; "wall" can collide, with a 20 x 18 hitbox.
        for (const char* name : {"grass", "water", "rock"}) objects->addObject(name, new TileElement());
        objects->addObject("flower", objects->builder.createObject("BasicObject"));
        auto* wall = new TileElement();
        wall->props.changeProp(COLLISION_POSSIBLE, 1);
        wall->collisionProps = new ObjCollisionProps();
        wall->collisionProps->hitbox = &wallBox;
        objects->addObject("wall", wall);
    }
    // Takes the managers down in the reverse order of SetUp.
    void TearDown() override {
        SceneCollisionPropsProcessor::destroyManager();
        ObjectManager::destroyManager();
    }

    // Can be called repeatedly in one test: the outputs are reset and t.scene is overwritten, so
    // nothing of an earlier load shows in the next. The loader is kept after the call because
    // tests ask it for flags, hitbox sizes and the reader. The 7 is the scene id that the tiles
    // must carry.
    ReturnCode load(const std::string& text) {
        dir.writeResource("t.scene", text);
        // Both lists go together, as the entries of animated point at objects that tiles owns and
        // would dangle after this line.
        tiles.clear();
        animated.clear();
        maps = TileMapVector();
        repeats = 0;
        loader = std::make_unique<TiledSceneFileLoader>(7, TiledSceneTargets{&tiles, &animated, &repeats, &maps});
        return loader->processFile("t.scene");
    }
    static std::vector<std::vector<int32_t>> rowsOf(const RawTileMap& map) { return map.data; }

    // 20.5 wide and 18.9 high, with fractions so that the test of the largest hitbox can tell
    // truncating from rounding. The wall prototype keeps a pointer to this member; being declared
    // first, it is destroyed after the other members.
    Hitbox wallBox{{-2.0f, 0.0f}, {18.5f, 18.9f}};
    tgtest::ScopedWorkDir dir;
    ObjectManager* objects = nullptr;
    // Owns the tile objects, and the index is the tile number used in the maps.
    std::vector<std::unique_ptr<ObjectBase>> tiles;
    std::vector<ObjectBase*> animated;
    TileMapVector maps;
    // Eight bits wide, so a larger count from the file wraps: 300 - 256 = 44.
    int8_t repeats = 0;
    std::unique_ptr<TiledSceneFileLoader> loader;
};

const char* kOneMap =
    "[A]\nnumberOfRowsColumns = 2, 3\nmap = 0, 1, 2, 1, 1, 0\n";

TEST_F(TiledSceneFile, EveryNumberGetsItsOwnObjectAndOnlyNonTileElementsAreAnimated) {
    tgtest::LogCapture log;
    ASSERT_EQ(load(std::string("[Config]\norderOfMaps = A\n[Tiles]\ntileSprites = 0 grass, 1 flower, 2 rock\n") + kOneMap), 0)
        << log.dump();
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();
    ASSERT_EQ(tiles.size(), 3u);
    for (const auto& tile : tiles) {
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->props.sceneId, 7);
    }
    EXPECT_EQ(tiles[1]->typeName, znCharStr("BasicObject"));
    // Instances, not the prototypes themselves.
    EXPECT_NE(tiles[0].get(), objects->prototypes().at("grass").get());
    // The flower is the one object here that isn't a TileElement, so it alone needs updates each
    // step.
    ASSERT_EQ(animated.size(), 1u);
    EXPECT_EQ(animated[0], tiles[1].get());
    ASSERT_EQ(maps.count, 1);
    EXPECT_EQ(rowsOf(maps.maps[0]), (std::vector<std::vector<int32_t>>{{0, 1, 2}, {1, 1, 0}}));
    // None of these three tiles can collide, so no hitbox is measured.
    EXPECT_EQ(loader->getWidestTileHitbox(), 0);
    ASSERT_NE(loader->getReaderObject(), nullptr);  // still open for the scene's own keys
}

TEST_F(TiledSceneFile, GapsAndMissingPrototypesAreReportedOnceAndGetInvisibleTiles) {
    struct Case {
        const char* tileSprites;
        // Expected size of the tile table, which equals the number of accepted items and not the
        // highest number plus one.
        size_t n;
        std::vector<std::string> errors;
        std::vector<size_t> placeholders;  // numbers that are not drawn
    };
    // In the first case two items make a table of 2, so 1 is the highest number allowed: rock's 2
    // is refused and number 1 stays empty. In the last case the items are held by name, so "1
    // grass" is refused because grass already has number 0. The lone "1" is taken as number 1 with
    // the name "1", for which there is no prototype, which leaves two accepted items.
    const Case cases[] = {
        {"0 grass, 2 rock",
         2,
         {"tile sprite number is expected to be smaller. Max expected number is: 1, received: 2",
          "Something is wrong with the tile sprites. Number: 1 is used for 0 times."},
         {1}},
        {"0 grass, 1 lava, 2 rock", 3, {"No object for tile number 1 (lava); that tile is not drawn."}, {1}},
        // Two names for one number: the first (byte-wise) keeps it, number 1 is left empty.
        {"0 grass, 0 water, 2 rock",
         3,
         {"Something is wrong with the tile sprites. Number: 0 is used for 2 times.",
          "Something is wrong with the tile sprites. Number: 1 is used for 0 times."},
         {1}},
        // Bad items are skipped.
        {"0 grass, x water, 70000 rock, -1 rock, 1 grass, 1",
         2,
         {"Invalid sprite number. Whole line: x water", "Sprite number is too big, 65535 is the maximum. Whole line: 70000 rock",
          "Sprite number is too big, 65535 is the maximum. Whole line: -1 rock",
          "Item is already in the tileSprites map: grass, 1", "No object for tile number 1 (1); that tile is not drawn."},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tileSprites);
        // Made anew for each case, so that the counts below cover one load only.
        tgtest::LogCapture log;
        // Faults in the tile table are logged but don't fail the load: the code is 0 each time.
        EXPECT_EQ(load(std::string("[Config]\norderOfMaps = A\n[Tiles]\ntileSprites = ") + c.tileSprites +
                       "\n[A]\nnumberOfRowsColumns = 1, 2\nmap = 0, 1\n"),
                  0);
        ASSERT_EQ(tiles.size(), c.n);
        for (const std::string& error : c.errors) EXPECT_EQ(log.count(error), 1) << error << "\n" << log.dump();
        // Counts the loader's own error lines, so an error that the case doesn't list fails the
        // test too.
        EXPECT_EQ(log.count("!E! TiledSceneFileLoader::"), static_cast<int>(c.errors.size())) << log.dump();
        for (size_t number = 0; number < tiles.size(); ++number) {
            ASSERT_NE(tiles[number], nullptr) << number;
            const bool placeholder = std::find(c.placeholders.begin(), c.placeholders.end(), number) != c.placeholders.end();
            EXPECT_EQ(tiles[number]->props.isSet(VISIBLE), !placeholder) << number;
            // An undrawn tile must not collide either, or objects would run into something that
            // can't be seen.
            EXPECT_FALSE(placeholder && tiles[number]->props.isSet(COLLISION_POSSIBLE)) << number;
        }
        EXPECT_TRUE(animated.empty());
    }
}

TEST_F(TiledSceneFile, MapPiecesAreCheckedAndTheSizeMustMatch) {
    struct Case {
        const char* map;
        std::vector<std::vector<int32_t>> rows;  // empty: the map is dropped
        const char* error;
    };
    // With three tiles the valid values are 0 to 2. A bad piece is left out, not replaced, and the
    // later ones move up: seven pieces with one bad give exactly the six needed. Five pieces make
    // only one whole row of three, hence "1, 3" in the message, and the map is dropped.
    const Case cases[] = {
        {"0, 1, 2, 1, 1, 0", {{0, 1, 2}, {1, 1, 0}}, nullptr},
        {"0, 1, x, 2, 1, 1, 0", {{0, 1, 2}, {1, 1, 0}}, "Error while processing map. Map name: A, value: x"},
        {"0, 1, 3, 2, 1, 1, 0", {{0, 1, 2}, {1, 1, 0}}, "Value is too big. Map name: A, value: 3"},
        {"0, 1, -1, 2, 1, 1, 0", {{0, 1, 2}, {1, 1, 0}}, "Value is too big. Map name: A, value: -1"},
        // An empty piece is tile 0; pieces after the last full row are
        // dropped, and said to be.
        {"0, , 2, 1, 1, 0, 2", {{0, 0, 2}, {1, 1, 0}},
         "Map has 7 entries, 2 x 3 = 6 expected; the entries after the last whole row are dropped. Map: A"},
        {"0, 1, 2, 1, 1", {}, "Map don't have the indicated size. Should be (r,c): 2, 3, but size is 1, 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        tgtest::LogCapture log;
        EXPECT_EQ(load(std::string("[Config]\norderOfMaps = A\n[Tiles]\ntileSprites = 0 grass, 1 water, 2 rock\n"
                                   "[A]\nnumberOfRowsColumns = 2, 3\nmap = ") +
                       c.map + "\n"),
                  0);
        // A dropped map doesn't fail the load; it is only absent from the result.
        if (c.rows.empty()) {
            EXPECT_EQ(maps.count, 0);
        } else {
            ASSERT_EQ(maps.count, 1);
            EXPECT_EQ(rowsOf(maps.maps[0]), c.rows);
        }
        if (c.error) {
            EXPECT_EQ(log.count(c.error), 1) << log.dump();
        }
        // Exactly one error for a faulty map and none for the good one, so a fault isn't reported
        // twice.
        EXPECT_EQ(log.countLevel(LOG_ERROR), c.error ? 1 : 0) << log.dump();
    }
}

TEST_F(TiledSceneFile, MapOrderRowCountsAndRepeats) {
    tgtest::LogCapture log;
    // A is read first and sets the row count to 3. B has 4 rows and is dropped together with its 9
    // repeats, while C fits with 3 rows although it has another number of columns.
    ASSERT_EQ(load("[Config]\norderOfMaps = A, B, Missing, C, A\n[Tiles]\ntileSprites = 0 grass, 1 water\n"
                   "[A]\nnumberOfRowsColumns = 3, 1\nmap = 0, 1, 0\nnumberOfRepeats = 4\n"
                   "[B]\nnumberOfRowsColumns = 4, 1\nmap = 1, 1, 1, 1\nnumberOfRepeats = 9\n"
                   "[C]\nnumberOfRowsColumns = 3, 2\nmap = 1, 1, 0, 0, 1, 1\nnumberOfRepeats = 2\n"),
              0);
    EXPECT_TRUE(log.contains("!E! TiledSceneFileLoader::processMapSections: Map listed in orderOfMaps not found: Missing"));
    EXPECT_TRUE(log.contains("Number of rows should be the same for all maps in a tiled scene.Erroneous map has: 4 rows. "
                             "Should have: 3 rows."));
    // A, C, A: a map listed twice is laid out twice; the last map read sets
    // the repeats, even one without the key.
    ASSERT_EQ(maps.count, 3);
    EXPECT_EQ(maps.maps[0].data, maps.maps[2].data);
    EXPECT_EQ(maps.maps[1].columns, 2u);
    EXPECT_EQ(repeats, 4);
    // A alone would leave 44, as the next load shows, so the 0 expected here can only come from C,
    // which is read last.
    ASSERT_EQ(load("[Config]\norderOfMaps = A, C\n[Tiles]\ntileSprites = 0 grass, 1 water\n"
                   "[A]\nnumberOfRowsColumns = 1, 1\nmap = 0\nnumberOfRepeats = 300\n"
                   "[C]\nnumberOfRowsColumns = 1, 1\nmap = 1\n"),
              0);
    EXPECT_EQ(repeats, 0);
    ASSERT_EQ(load("[Config]\norderOfMaps = A\n[Tiles]\ntileSprites = 0 grass\n"
                   "[A]\nnumberOfRowsColumns = 1, 1\nmap = 0\nnumberOfRepeats = 300\n"),
              0);
    EXPECT_EQ(repeats, 44);  // the low 8 bits
}

TEST_F(TiledSceneFile, MissingPiecesEndTheLoadWithTheirCode) {
    struct Case {
        const char* text;
        ReturnCode expected;
    };
    // The codes tell the faults apart: 12 for a missing [Config] or [Tiles] section, 11 for a
    // section without its orderOfMaps or tileSprites key, and 7 for an orderOfMaps that is there
    // but empty. Unusable map sections alone give 0, with no maps.
    const Case cases[] = {
        {"[Tiles]\ntileSprites = 0 grass\n[A]\nnumberOfRowsColumns = 1, 1\nmap = 0\n", 12},
        {"[Config]\norderOfMaps = A\n[A]\nnumberOfRowsColumns = 1, 1\nmap = 0\n", 12},
        {"[Config]\nvisible = true\n[Tiles]\ntileSprites = 0 grass\n", 11},
        {"[Config]\norderOfMaps = A\n[Tiles]\nunused = 1\n[A]\nnumberOfRowsColumns = 1, 1\nmap = 0\n", 11},
        {"[Config]\norderOfMaps =\n[Tiles]\ntileSprites = 0 grass\n", 7},
        // A map section without its size or a map with no tiles is skipped.
        {"[Config]\norderOfMaps = A, B\n[Tiles]\ntileSprites = 0 grass\n[A]\nmap = 0\n[B]\nnumberOfRowsColumns = 0, 0\nmap =\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tgtest::LogCapture log;
        EXPECT_EQ(load(c.text), c.expected) << log.dump();
        EXPECT_EQ(maps.count, 0);
    }
    // Uses a loader of its own because load() would first write the file that has to be absent
    // here.
    EXPECT_NE(TiledSceneFileLoader(0, TiledSceneTargets{&tiles, &animated, &repeats, &maps}).processFile("absent.scene"), 0);
}

TEST_F(TiledSceneFile, SceneKeysAndTheLargestCollidingTileHitbox) {
    tgtest::LogCapture log;
    ASSERT_EQ(load("[Config]\nenabled = false\ncatchAllInput = true\ncollisionID = ground\norderOfMaps = A\n"
                   "[Tiles]\ntileSprites = 0 grass, 1 wall\n[A]\nnumberOfRowsColumns = 1, 2\nmap = 0, 1\n"),
              0)
        << log.dump();
    // The flags are compared as a whole: visible is set although the text has no such key, and
    // enabled = false adds no flag.
    EXPECT_EQ(loader->getSceneFlags(), SceneFileLoaderBase::SCENE_VISIBLE | SceneFileLoaderBase::SCENE_CATCH_ALL_INPUT);
    EXPECT_EQ(loader->getCollisionId(), "ground");
    EXPECT_EQ(loader->getWidestTileHitbox(), 20);   // 18.5 - (-2) truncated
    EXPECT_EQ(loader->getHighestTileHitbox(), 18);  // 18.9 truncated
    EXPECT_EQ(tiles[1]->collisionProps, objects->prototypes().at("wall")->collisionProps);  // shared with the prototype
}

}  // namespace
