// The drifting mist layer prepared for the launcher's bundled data
// (resources/launcher/sky.*): it loads through the real sprite, object and tiled
// scene loaders without a single error, and draws a faint mist in the upper
// part of the screen only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/core/Log.h"
#include "engine/data/LoadedFiles.h"
#include "engine/loaders/TiledSceneFileLoader.h"
#include "engine/media/SpriteManager.h"
#include "engine/objects/ObjectManager.h"
#include "engine/tiles/ScrollableTiledScene.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/engine/tiles/TiledSceneTestSupport.h"
#include "tests/support/LogCapture.h"

// Copies the resources into a scratch directory, loads the sky scene there, checks its basic
// numbers, scrolls it for 120 frames and inspects the resulting picture. The managers must exist
// before the scene loads, and they are torn down in reverse order after it is destroyed.
TEST(LauncherMistData, LoadsWithoutErrorsAndDrawsAFaintDriftingMist) {
    const char* testData = std::getenv("TG_TEST_DATA");
    ASSERT_NE(testData, nullptr);
    const std::filesystem::path source = std::filesystem::path(testData) / "../../resources";
    tgtest::ScopedWorkDir dir;
    std::filesystem::copy(source, dir.path() / "resources", std::filesystem::copy_options::recursive);

    tiletest::TileScreen screen(960, 540);
    LoadedFiles::init();
    SpriteManager::createManager()->initialize(screen.renderer);
    ObjectManager::createManager();
    SceneCollisionPropsProcessor::createManager();
    TiledSceneFileLoader::install();
    {
        tgtest::LogCapture log;
        // The inner block ends this scene's life before the managers it was loaded through are
        // destroyed.
        ScrollableTiledScene scene;
        scene.setRenderer(screen.renderer);
        ASSERT_EQ(scene.load("launcher/sky.scene"), 0) << log.dump();
        EXPECT_EQ(log.countLevel(LOG_ERROR) + log.countLevel(LOG_WARNING), 0) << log.dump();
        EXPECT_EQ(scene.tiles.size(), 12u);
        EXPECT_EQ(scene.tileMaps.count, 2);
        EXPECT_EQ(scene.tileSize[0], 32);
        EXPECT_EQ(scene.velocity[0], -10);

        // At 10 pixels a second, 120 updates of 16 ms move the layer about 19 pixels, less than
        // one 32-pixel tile, so the comparison sees a scrolled picture.
        for (int frame = 0; frame < 120; ++frame) {
            scene.update(16);
            scene.draw();
        }
        EXPECT_EQ(screen.difference(screen.picture(scene), screen.naive(scene)), "");
        // Faint mist above y 256, nothing below.
        const tiletest::Pixels pixels = screen.picture(scene);
        uint32_t strongest = 0, below = 0;
        for (int y = 0; y < 540; ++y)
            for (int x = 0; x < 960; ++x) {
                // Alpha is the lowest byte of a pixel, and the pixels are stored row by row, 960
                // to a row.
                const uint32_t alpha = pixels[static_cast<size_t>(y * 960 + x)] & 0xFF;
                (y < 256 ? strongest : below) = std::max(y < 256 ? strongest : below, alpha);
            }
        EXPECT_GT(strongest, 40u);
        EXPECT_LE(strongest, 96u);
        EXPECT_EQ(below, 0u);
    }
    // The factory is static and would otherwise stay set for later tests in the same process.
    StaticTiledScene::setSourceFactory(nullptr);
    SceneCollisionPropsProcessor::destroyManager();
    ObjectManager::destroyManager();
    SpriteManager::destroyManager();
    LoadedFiles::destroy();
}
