// The cached picture of static and scrolling tiled scenes, compared pixel by
// pixel after every frame with a naive picture that draws every tile at its
// place for the same scroll state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/tiles/ScrollableTiledScene.h"
#include "tests/engine/tiles/TiledSceneTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using tiletest::TileScreen;

// Draws tiled scenes built in memory and compares their cached picture with a naive one, so
// mistakes in shifting the cache, filling strips or refreshing animated tiles show up as pixel
// differences. makeScene() turns a Scenario into a static or scrolling scene on the fixture's
// renderer, and the main test repeats update, optional animation, draw and compare. The other
// tests change a tile's look without raising CHANGED to see what is redrawn, and check the render
// state after a draw and scenes that must draw nothing.
constexpr int kTile = 8;
constexpr int kAnimated = 5;  // the tile number whose object changes

struct Scenario {
    const char* name;
    bool scrolls;
    // Pixels per second, negative for left and up: -62 over 16 ms moves the scroll by 0.992
    // pixels.
    int vx, vy;
    int repeats;
    int firstRow;
    // With more than one, the scroll moves several times before the cached picture has to catch up
    // in a single draw.
    int updatesPerDraw;
    bool animate;
    int topLeftX = 0, topLeftY = 0;
    int bottomRightX = -1, bottomRightY = -1;  // -1: the screen's size
};

class TiledSceneDraw : public ::testing::Test {
protected:
    TiledSceneDraw() : screen(83, 61) {
        for (int k = 0; k < 4; ++k) sprites.push_back(screen.tileSprite(k, kTile, kTile));
        sprites.push_back(screen.tileSprite(4, kTile, kTile, 140));  // translucent
        sprites.push_back(screen.tileSprite(5, kTile, kTile));
        sprites.push_back(screen.tileSprite(6, kTile, kTile, 200));  // the animated tile's second look
        sprites.push_back(screen.tileSprite(7, kTile, kTile, 0));    // coloured, wholly transparent: blank
    }

    // Two maps of 3 and 2 columns, 3 rows; the animated tile stands in both,
    // and so does a blank one (number 6), which a paint leaves out.
    std::unique_ptr<StaticTiledScene> makeScene(const Scenario& s) {
        std::unique_ptr<StaticTiledScene> scene;
        if (s.scrolls)
            scene = std::make_unique<ScrollableTiledScene>();
        else
            scene = std::make_unique<StaticTiledScene>();
        scene->setRenderer(screen.renderer);
        scene->reset();
        for (int k = 0; k < 5; ++k) scene->tiles.push_back(TileScreen::tile(sprites[static_cast<size_t>(k)]));
        scene->tiles.push_back(TileScreen::animatedTile(sprites[5]));
        scene->animatedTiles.push_back(scene->tiles.back().get());
        scene->tiles.push_back(TileScreen::tile(sprites[7]));
        scene->tileMaps.addMap(tiletest::map({{0, 1, 5}, {2, 6, 4}, {4, 0, 1}}));
        scene->tileMaps.addMap(tiletest::map({{3, 2}, {5, 6}, {0, 4}}));
        scene->tileMaps.setFirstStartingPoint();
        scene->tileMaps.firstRow = static_cast<uint16_t>(s.firstRow);
        scene->numberOfRepeats = static_cast<int8_t>(s.repeats);
        scene->tileSize[0] = scene->tileSize[1] = kTile;
        scene->topLeft[0] = s.topLeftX;
        scene->topLeft[1] = s.topLeftY;
        if (s.bottomRightX >= 0) scene->bottomRight[0] = s.bottomRightX;
        if (s.bottomRightY >= 0) scene->bottomRight[1] = s.bottomRightY;
        if (s.scrolls) static_cast<ScrollableTiledScene&>(*scene).setVelocity(s.vx, s.vy);
        return scene;
    }

    // Odd frames get the second look, even ones the first. The caller flips on frames 1, 4, 7 and
    // so on, which alternate between odd and even, so each flip really changes the picture.
    void flipAnimatedTile(StaticTiledScene& scene, int frame) {
        auto& tile = static_cast<BasicObject&>(*scene.tiles[kAnimated]);
        tile.setSprite(sprites[frame % 2 ? 6 : 5], 0);
        tile.props.raise(CHANGED);
    }

    TileScreen screen;
    std::vector<znSprite*> sprites;
};

TEST_F(TiledSceneDraw, CachedPictureMatchesTheNaivePictureAfterEveryFrame) {
    // The slowest scroll here, 29 pixels a second, covers about 19 pixels in 40 frames of 16 or 17
    // ms, enough to pass an 8-pixel tile. The fastest, 700 pixels a second, moves more than 11
    // pixels in one update and so skips past a whole tile.
    const Scenario scenarios[] = {
        {"static", false, 0, 0, 3, 0, 1, false},
        {"static, first row 2 of 3, one repeat", false, 0, 0, 1, 2, 1, false},
        {"static, animated", false, 0, 0, 3, 0, 1, true},
        {"left", true, -37, 0, 3, 0, 1, false},
        {"right", true, 53, 0, 3, 0, 1, false},
        {"up", true, 0, -29, 3, 0, 1, false},
        {"down", true, 0, 41, 3, 0, 1, false},
        {"diagonal, animated", true, -45, 33, 3, 1, 1, true},
        {"up, no repeats, first row 1", true, 0, -61, 0, 1, 1, false},
        {"down, one repeat", true, 0, 75, 1, 0, 1, true},
        {"left, three updates per frame", true, -90, 0, 3, 0, 3, false},
        {"faster than a tile per frame", true, -700, 450, 3, 0, 1, true},
        {"right and up inside borders", true, 47, -38, 3, 0, 1, true, 5, 3, 70, 50},
        {"standing still, animated", true, 0, 0, 3, 0, 1, true},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        auto scene = makeScene(s);
        bool stepped = false;
        for (int frame = 0; frame < 40; ++frame) {
            for (int u = 0; u < s.updatesPerDraw; ++u) scene->update(16 + (frame + u) % 2);
            // Remembered across frames, because the first visible tile can be back at its start by
            // the last one: the maps repeat after 5 columns and 3 rows.
            stepped = stepped || scene->tileMaps.firstColumn != 0 || scene->tileMaps.firstMapIndex != 0 ||
                      scene->tileMaps.firstRow != s.firstRow;
            // Flipped after the updates and before the draw, so one pass has to handle both the
            // scroll and the changed tile.
            if (s.animate && frame % 3 == 1) flipAnimatedTile(*scene, frame);
            scene->draw();
            const std::string difference = screen.difference(screen.picture(*scene), screen.naive(*scene));
            // Stops at the first wrong frame, since later frames build on the same cached picture.
            ASSERT_EQ(difference, "") << "frame " << frame << ", first column " << scene->tileMaps.firstColumn << " of map "
                                      << scene->tileMaps.firstMapIndex << ", first row " << scene->tileMaps.firstRow
                                      << ", scroll " << scene->scrollOffset[0] << ", " << scene->scrollOffset[1];
        }
        if (s.scrolls && (s.vx != 0 || s.vy != 0)) {
            EXPECT_TRUE(stepped) << "the scroll never passed a whole tile";
        }
    }
}

TEST_F(TiledSceneDraw, DrawnOverATargetTheSceneLooksAsItsWholePictureBlendedThere) {
    // A frame shows only where the last paint from scratch put tiles that
    // are not blank; the rest of the picture is transparent, so the target
    // must come out as under the whole picture, on every frame.
    const Scenario scenarios[] = {
        {"static", false, 0, 0, 3, 0, 1, false},
        {"left", true, -37, 0, 3, 0, 1, false},
        {"diagonal, animated", true, -45, 33, 3, 1, 1, true},
        {"faster than a tile per frame", true, -700, 450, 3, 0, 1, true},
        {"right and up inside borders", true, 47, -38, 3, 0, 1, true, 5, 3, 70, 50},
        {"standing still, animated", true, 0, 0, 3, 0, 1, true},
    };
    SDL_Renderer* renderer = screen.renderer;
    SDL_Texture* pattern = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STREAMING, 83, 61);
    tiletest::Pixels patternPixels(83 * 61);
    for (size_t i = 0; i < patternPixels.size(); ++i) patternPixels[i] = static_cast<uint32_t>(i * 2654435761u) | 0xffu;
    SDL_UpdateTexture(pattern, nullptr, patternPixels.data(), 83 * 4);
    SDL_SetTextureBlendMode(pattern, SDL_BLENDMODE_NONE);
    SDL_Texture* drawn = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 83, 61);
    SDL_Texture* whole = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 83, 61);
    const auto patterned = [&](SDL_Texture* target) {
        SDL_SetRenderTarget(renderer, target);
        SDL_RenderCopy(renderer, pattern, nullptr, nullptr);
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        auto scene = makeScene(s);
        for (int frame = 0; frame < 40; ++frame) {
            if (frame > 0)
                for (int u = 0; u < s.updatesPerDraw; ++u) scene->update(16 + (frame + u) % 2);
            if (s.animate && frame % 3 == 1) flipAnimatedTile(*scene, frame);
            patterned(drawn);
            scene->draw();
            patterned(whole);
            scene->showPicture();
            ASSERT_EQ(screen.difference(screen.readTexture(drawn), screen.readTexture(whole)), "") << "frame " << frame;
        }
    }
    // Unblended, the whole picture would cover the target: a frame after a
    // paint from scratch leaves a blank tile's cell as it was.
    auto scene = makeScene({"left", true, -37, 0, 3, 0, 1, false});
    scene->draw();
    SDL_SetTextureBlendMode(scene->pictureTexture(), SDL_BLENDMODE_NONE);
    patterned(drawn);
    scene->draw();
    const tiletest::Pixels shown = screen.readTexture(drawn);
    const size_t underBlankTile = 10 * 83 + 10, underFirstTile = 1 * 83 + 1;
    EXPECT_EQ(shown[underBlankTile], patternPixels[underBlankTile]);
    EXPECT_NE(shown[underFirstTile], patternPixels[underFirstTile]);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(whole);
    SDL_DestroyTexture(drawn);
    SDL_DestroyTexture(pattern);
}

TEST(TiledSceneDamage, HoldsEveryPixelThatChangesAndLeavesOutBlankTiles) {
    // 32-pixel tiles on 640 x 192: maps mostly of a blank tile (number 3,
    // wholly transparent) with opaque and translucent ones far apart,
    // scrolled along x. After every frame each pixel that changed lies in
    // an area the scene reported before the draw, and most frames report
    // far less than the whole picture.
    struct Case {
        const char* name;
        int vx;
        bool animate;
        int left = 0, top = 0, right = -1, bottom = -1;  // -1: the screen's size
    };
    const Case cases[] = {
        {"left", -37, false},
        {"right", 53, false},
        {"left, three pixels a frame", -190, false},
        {"left, an animated tile", -41, true},
        {"right inside borders", 47, false, 41, 5, 590, 150},
        {"left, borders off the tile grid", -33, true, 3, 0, 611, 171},
    };
    TileScreen screen(640, 192);
    znSprite* solid = screen.tileSprite(0, 32, 32);
    znSprite* faint = screen.tileSprite(1, 32, 32, 90);
    znSprite* first = screen.tileSprite(2, 32, 32);
    znSprite* second = screen.tileSprite(3, 32, 32, 200);
    znSprite* blank = screen.tileSprite(4, 32, 32, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollableTiledScene scene;
        scene.setRenderer(screen.renderer);
        scene.reset();
        scene.tiles.push_back(TileScreen::tile(solid));
        scene.tiles.push_back(TileScreen::tile(faint));
        scene.tiles.push_back(TileScreen::animatedTile(first));
        scene.animatedTiles.push_back(scene.tiles.back().get());
        scene.tiles.push_back(TileScreen::tile(blank));
        scene.tileMaps.addMap(tiletest::map({{3, 3, 0, 3, 3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3, 3, 2, 3, 3}, {3, 3, 3, 3, 1, 3, 3, 3, 3, 3}}));
        scene.tileMaps.addMap(tiletest::map({{3, 3, 3, 3, 3, 3, 3}, {3, 3, 3, 0, 3, 3, 3}, {3, 3, 3, 3, 3, 3, 3}}));
        scene.tileMaps.setFirstStartingPoint();
        scene.numberOfRepeats = 1;
        scene.tileSize[0] = scene.tileSize[1] = 32;
        scene.topLeft[0] = c.left;
        scene.topLeft[1] = c.top;
        if (c.right >= 0) scene.bottomRight[0] = c.right;
        if (c.bottom >= 0) scene.bottomRight[1] = c.bottom;
        scene.setVelocity(c.vx, 0);
        int fineFrames = 0;
        for (int frame = 0; frame < 60; ++frame) {
            scene.draw();
            const tiletest::Pixels before = screen.picture(scene);
            scene.update(16 + frame % 2);
            if (c.animate && frame % 4 == 1) {
                auto& tile = static_cast<BasicObject&>(*scene.tiles[2]);
                tile.setSprite(frame % 8 == 1 ? second : first, 0);
                tile.props.raise(CHANGED);
            }
            ScreenDamage damage;
            scene.collectDamage(damage);
            scene.draw();
            const tiletest::Pixels after = screen.picture(scene);
            if (damage.all()) continue;
            int64_t damaged = 0;
            for (size_t k = 0; k < damage.areaCount(); ++k) damaged += int64_t{damage.area(k).w} * damage.area(k).h;
            if (damaged > 0 && damaged < int64_t{screen.width} * screen.height / 2) ++fineFrames;
            for (int y = 0; y < screen.height; ++y)
                for (int x = 0; x < screen.width; ++x) {
                    const size_t i = static_cast<size_t>(y * screen.width + x);
                    if (before[i] == after[i]) continue;
                    const SDL_Point pixel{x, y};
                    bool covered = false;
                    for (size_t k = 0; k < damage.areaCount() && !covered; ++k) covered = SDL_PointInRect(&pixel, &damage.area(k));
                    ASSERT_TRUE(covered) << "frame " << frame << ": (" << x << ", " << y << ") changed outside the damage";
                }
        }
        EXPECT_GT(fineFrames, 30) << "blank tiles were not left out";
    }
}

TEST_F(TiledSceneDraw, PictureIsDrawnOnceThenOnlyChangedTilesAndStripsAreRedrawn) {
    // A tile whose look changes without its changed flag is not redrawn:
    // that shows which tiles a pass touched.
    auto scene = makeScene({"static", false, 0, 0, 3, 0, 1, false});
    scene->draw();
    const tiletest::Pixels first = screen.picture(*scene);
    scene->tiles[0]->colorTint = SDL_Color{0, 0, 0, 255};
    scene->draw();
    EXPECT_EQ(screen.difference(screen.picture(*scene), first), "");
    EXPECT_EQ(scene->drawState(), StaticTiledScene::DRAW_CHANGED);

    // Scrolling left by one pixel: only the strip at the right edge shows
    // the new look of tile 0.
    auto scrolling = makeScene({"left", true, -62, 0, 3, 0, 1, false});
    scrolling->draw();
    for (auto& tile : scrolling->tiles) tile->colorTint = SDL_Color{0, 0, 0, 255};
    scrolling->update(16);  // 0.992 pixels: the origin stays
    scrolling->update(16);  // 1.98 pixels: one pixel left
    scrolling->draw();
    const tiletest::Pixels shifted = screen.picture(*scrolling);
    auto blackAt = [&](int x, int y) { return (shifted[static_cast<size_t>(y * screen.width + x)] & 0xFFFFFF00u) == 0; };
    const int stripStart = screen.width - 1 - kTile;  // the strip's tiles start at or right of this
    for (int x = 0; x < screen.width; ++x) {
        if (x < stripStart - kTile) {
            EXPECT_FALSE(blackAt(x, 0)) << x;
        }
        if (x >= screen.width - 1) {
            EXPECT_TRUE(blackAt(x, 0)) << x;
        }
    }

    // Scrolling up by one pixel: only the strip at the bottom edge.
    auto rising = makeScene({"up", true, 0, -62, 3, 0, 1, false});
    rising->draw();
    for (auto& tile : rising->tiles) tile->colorTint = SDL_Color{0, 0, 0, 255};
    rising->update(16);
    rising->update(16);
    rising->draw();
    const tiletest::Pixels raised = screen.picture(*rising);
    auto blackBelow = [&](int x, int y) { return (raised[static_cast<size_t>(y * screen.width + x)] & 0xFFFFFF00u) == 0; };
    const int rowStripStart = screen.height - 1 - kTile;
    for (int y = 0; y < screen.height; ++y) {
        if (y < rowStripStart - kTile) {
            EXPECT_FALSE(blackBelow(0, y)) << y;
        }
        if (y >= screen.height - 1) {
            EXPECT_TRUE(blackBelow(0, y)) << y;
        }
    }
}

// What a tiled scene reports as changed on screen: a new picture covers
// from a tile before topLeft to a tile past the last pixel before
// bottomRight, on both axes; a scroll along either axis counts from its
// first whole pixel, and a scroll of a whole tile (which leaves the offset
// within the tile where it was) counts too.
TEST_F(TiledSceneDraw, ScrollsAlongEitherAxisAreDamageFromTheFirstPixel) {
    auto framed = makeScene({"framed", false, 0, 0, 3, 0, 1, false, 20, 12, 50, 40});
    ScreenDamage fresh;
    framed->collectDamage(fresh);
    ASSERT_FALSE(fresh.empty());
    ASSERT_FALSE(fresh.all());
    const SDL_Rect layout{12, 4, 45, 43};
    EXPECT_TRUE(SDL_RectEquals(&fresh.bounds(), &layout))
        << fresh.bounds().x << "," << fresh.bounds().y << " " << fresh.bounds().w << "x" << fresh.bounds().h;

    for (const auto& [vx, vy] : {std::pair{-64, 0}, std::pair{0, -64}}) {
        SCOPED_TRACE(testing::Message() << vx << ", " << vy);
        auto scene = makeScene({"moving", true, vx, vy, 3, 0, 1, false});
        auto damaged = [&scene] {
            ScreenDamage damage;
            scene->collectDamage(damage);
            return !damage.empty();
        };
        scene->draw();
        EXPECT_FALSE(damaged());
        scene->update(8);  // half a pixel
        EXPECT_FALSE(damaged());
        scene->update(125);  // a whole tile more: the same place within a tile
        EXPECT_TRUE(damaged());
        scene->draw();
        EXPECT_FALSE(damaged());
        scene->update(16);  // a pixel
        EXPECT_TRUE(damaged());
    }
}

TEST_F(TiledSceneDraw, DrawingRestoresTheRenderStateAndCopiesThePictureToTheTarget) {
    auto scene = makeScene({"static", false, 0, 0, 3, 0, 1, false});
    SDL_Texture* target = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 83, 61);
    SDL_SetRenderTarget(screen.renderer, target);
    // The target, this colour and the blend mode differ from the usual defaults, so a draw that
    // resets to defaults instead of restoring the previous values is caught.
    SDL_SetRenderDrawColor(screen.renderer, 1, 2, 3, 255);
    SDL_SetRenderDrawBlendMode(screen.renderer, SDL_BLENDMODE_ADD);
    SDL_RenderClear(screen.renderer);
    scene->draw();
    EXPECT_EQ(SDL_GetRenderTarget(screen.renderer), target);
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(screen.renderer, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(screen.renderer, &r, &g, &b, &a);
    EXPECT_EQ(r + g + b, 6);
    // Tile 0 at the top left, drawn over the target.
    const tiletest::Pixels onTarget = screen.readTexture(target);
    // Red is the highest byte. The target was cleared to red 1, so exactly 20 means the tile
    // replaced the background and was not added to it.
    EXPECT_EQ(onTarget[0] >> 24, 20u);
    // Below the 3 + 3 x 3 rows of bands the target shows through.
    SDL_SetRenderTarget(screen.renderer, nullptr);
    SDL_DestroyTexture(target);
}

TEST_F(TiledSceneDraw, BandsStopAfterTheRepeatsAndHiddenOrEmptyScenesDrawNothing) {
    // A 4 x 3 map of 16-pixel tiles with one repeat on 320 x 240: bands at
    // y 0 and 48, nothing below 96.
    TileScreen big(320, 240);
    // Declared after the screen, so it is destroyed before the screen whose renderer it uses.
    StaticTiledScene scene;
    scene.setRenderer(big.renderer);
    scene.reset();
    scene.tiles.push_back(TileScreen::tile(big.tileSprite(0, 16, 16)));
    scene.tileMaps.addMap(tiletest::map({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
    scene.tileMaps.setFirstStartingPoint();
    scene.numberOfRepeats = 1;
    scene.tileSize[0] = scene.tileSize[1] = 16;
    scene.draw();
    const tiletest::Pixels pixels = big.picture(scene);
    // A band is 3 x 16 = 48 pixels high, and the map plus one repeat fill 96. Row 95 is therefore
    // opaque, even in the last column beyond the 64-pixel map width, and row 96 is empty.
    EXPECT_EQ(pixels[static_cast<size_t>(95 * 320 + 319)] & 0xFF, 255u);
    EXPECT_EQ(pixels[static_cast<size_t>(96 * 320)] & 0xFF, 0u);

    StaticTiledScene empty;
    empty.setRenderer(big.renderer);
    empty.reset();
    tgtest::LogCapture log;
    empty.draw();  // no maps: nothing, and no walk
    scene.props.changeProp(SCENE_VISIBLE, 0);
    scene.tiles[0]->colorTint = SDL_Color{0, 0, 0, 255};
    // The tile is now black and flagged as changed, so a hidden scene that still refreshed its
    // picture would differ from the saved pixels.
    scene.tiles[0]->props.raise(CHANGED);
    scene.draw();
    EXPECT_EQ(big.difference(big.picture(scene), pixels), "");
    scene.props.changeProp(SCENE_VISIBLE, 1);
    // A tile width of 0 makes the scene refuse to draw. It is drawn twice because the message must
    // be logged once and not again on every frame.
    scene.tileSize[0] = 0;
    scene.draw();
    scene.draw();
    EXPECT_EQ(log.count("Tile size must be at least 1 x 1, it is 0 x 16; nothing is drawn."), 1) << log.dump();
}

}  // namespace
