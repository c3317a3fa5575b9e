/*
 * Drives the scene loader base through a small subclass that opens a file, moves to its first
 * section and reads flags and collision group there. Flags stay in the loader, while groups go to
 * a shared processor that must exist before such a file is loaded and turns names into masks in a
 * later step. Captured logs show that absent or unreadable input is reported and leaves defaults
 * standing.
 */
#include "engine/loaders/SceneFileLoaderBase.h"

#include <gtest/gtest.h>

#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/core/Log.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/support/LogCapture.h"

namespace {

// A scene loader that reads the scene section and its flags and group.
class SceneLoader : public SceneFileLoaderBase {
public:
    SceneLoader() : SceneFileLoaderBase(7) {}
    ReturnCode processFile(const std::string& fileName) override {
        const ReturnCode status = openReader(fileName, 0);
        // A failed open returns its code here, before reader is touched.
        if (status != 0) return status;
        reader->setFirstSection();
        processSceneProps();
        processSceneCollisionInfo();
        return 0;
    }
};

TEST(SceneFileLoaderBase, SceneFlagsFromOptionalBooleans) {
    const struct {
        const char* keys;
        // Enabled counts 1, visible 2 and catchAllInput 4; absent keys give 1 + 2 = 3. Hidden but
        // catching input gives 1 + 4 = 5. The unreadable "maybe" logs one error and keeps the
        // default.
        uint8_t flags;
        int errors;
    } cases[] = {
        {"", 3, 0},
        {"enabled = false\n", 2, 0},
        {"visible = no\ncatchAllInput = yes\n", 5, 0},
        {"enabled = true\nvisible = true\ncatchAllInput = off\n", 3, 0},
        {"enabled = maybe\n", 3, 1},
    };
    tgtest::ScopedWorkDir dir;
    for (const auto& c : cases) {
        dir.writeResource("scene.scn", std::string("[Scene]\nname = Menu\n") + c.keys);
        tgtest::LogCapture log;
        SceneLoader loader;
        ASSERT_EQ(loader.processFile("scene.scn"), 0);
        EXPECT_EQ(loader.getSceneFlags(), c.flags) << c.keys;
        EXPECT_EQ(loader.getSceneId(), 7);
        EXPECT_EQ(log.countLevel(LOG_ERROR), c.errors) << log.dump();
    }
}

TEST(SceneFileLoaderBase, CollisionGroupGoesToTheSceneProcessor) {
    tgtest::ScopedWorkDir dir;
    SceneCollisionPropsProcessor::createManager();
    {
        dir.writeResource("plain.scn", "[Scene]\nname = Plain\ncollidesWith = Ignored\n");
        tgtest::LogCapture log;
        SceneLoader loader;
        ASSERT_EQ(loader.processFile("plain.scn"), 0);
        EXPECT_EQ(log.count("!T! SceneFileLoaderBase::processSceneCollisionInfo: No collision ID for scene, "
                            "collision disabled."),
                  1)
            << log.dump();
        EXPECT_EQ(log.countLevel(LOG_ERROR), 0);
        EXPECT_EQ(SceneCollisionPropsProcessor::getInstance()->groupCount(), 0u);
    }
    // Player names groups whose files load after it, so masks are worked out once all three are
    // registered.
    dir.writeResource("player.scn", "[Scene]\ncollisionID = Player\ncollidesWith = Enemy, Wall\n");
    dir.writeResource("enemy.scn", "[Scene]\ncollisionID = Enemy\n");
    dir.writeResource("wall.scn", "[Scene]\ncollisionID = Wall\ncollidesWith = Player\n");
    for (const char* file : {"player.scn", "enemy.scn", "wall.scn"}) {
        SceneLoader loader;
        ASSERT_EQ(loader.processFile(file), 0);
    }
    SceneCollisionPropsProcessor* processor = SceneCollisionPropsProcessor::getInstance();
    EXPECT_EQ(processor->groupCount(), 3u);
    processor->processScenesCollisionSettings();
    const CollisionProps player = processor->getCollisionPropsForScene("Player");
    const CollisionProps enemy = processor->getCollisionPropsForScene("Enemy");
    const CollisionProps wall = processor->getCollisionPropsForScene("Wall");
    EXPECT_EQ(player.collidesWithMask, enemy.groupMask | wall.groupMask);
    // The relation is one-sided: Player lists Enemy, yet Enemy lists nobody and gets an empty
    // mask.
    EXPECT_EQ(enemy.collidesWithMask, 0u);
    EXPECT_EQ(wall.collidesWithMask, player.groupMask);
    SceneCollisionPropsProcessor::destroyManager();
}

TEST(SceneFileLoaderBase, ReaderObjectMissingIsReported) {
    tgtest::LogCapture log;
    SceneLoader loader;
    EXPECT_EQ(loader.getReaderObject(), nullptr);
    loader.processSceneProps();
    EXPECT_EQ(loader.getSceneFlags(), 3);
    // One report comes from the direct getReaderObject call, the other from processSceneProps,
    // which leaves the flags at their default.
    EXPECT_EQ(log.count("!E! SceneFileLoaderBase::getReaderObject: Requested reader object is NULL."), 2)
        << log.dump();
}

}  // namespace
