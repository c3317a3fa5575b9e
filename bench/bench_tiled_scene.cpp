// Tiled scenes on a 1280 x 720 logical screen of 16-pixel tiles (80 x 45 =
// 3,600 tiles), software renderer. Each cached frame runs beside the naive
// frame for the same scroll state in the same run: every tile drawn at its
// place straight onto the screen, no cache.
//   - static steady frame: the cached picture copied, nothing changed
//   - static frame with an animated tile number standing at 2% of the
//     places, which changes every frame
//   - scrolling frames: left at 60 px/s, and diagonally; each one an update
//     of 16 ms plus the draw (picture shift and strips)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/MainConfig.h"
#include "engine/media/znSprite.h"
#include "engine/objects/BasicObject.h"
#include "engine/objects/TileElement.h"
#include "engine/tiles/ScrollableTiledScene.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kTile = 16;
constexpr int kTileKinds = 8;
// Plain kinds take indices 0 to 7 and the animated tile index 8, both in the sprites below and in
// a scene's tiles, so makeScene must append the animated tile straight after the eight plain ones.
constexpr int kAnimated = kTileKinds;  // the animated tile's number

// One renderer, surface and set of tile pictures shared by the benchmarks. Scenes keep pointers
// into sprites, so that vector must not grow once the constructor is done, and a scene must be
// gone before the Screen is.
struct Screen {
    Screen() {
        config = MainConfig::createManager();
        config->logicalSize.width = kWidth;
        config->logicalSize.height = kHeight;
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        // The bound is inclusive: nine pictures, the ninth for the animated tile.
        for (int k = 0; k <= kTileKinds; ++k) {
            SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, kTile, kTile, 32, SDL_PIXELFORMAT_RGBA32);
            for (int y = 0; y < kTile; ++y) {
                // Rows are stepped by pitch, since SDL may pad a row beyond kTile * 4 bytes.
                auto* row = static_cast<uint8_t*>(image->pixels) + static_cast<size_t>(y) * image->pitch;
                for (int x = 0; x < kTile; ++x) {
                    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order. The
                    // largest values still fit a byte: 30 * 8 = 240 and 15 * 16 = 240.
                    row[x * 4] = static_cast<uint8_t>(30 * k);
                    row[x * 4 + 1] = static_cast<uint8_t>(x * 16);
                    row[x * 4 + 2] = static_cast<uint8_t>(y * 16);
                    row[x * 4 + 3] = 255;
                }
            }
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
            SDL_FreeSurface(image);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            textures.push_back(texture);
            znSprite sprite;
            sprite.texture = texture;
            sprite.srcRect = SDL_Rect{0, 0, kTile, kTile};
            sprites.push_back(sprite);
        }
    }
    ~Screen() {
        // Textures go before their renderer, because destroying a renderer frees its textures too.
        // The surface goes after it, as the software renderer draws into that memory.
        for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        MainConfig::destroyManager();
    }

    // Two maps of 50 and 37 columns, 45 rows; with `animated`, every 50th
    // place holds the animated tile.
    template <typename T>
    std::unique_ptr<T> makeScene(bool animated) {
        auto scene = std::make_unique<T>();
        scene->setRenderer(renderer);
        scene->reset();
        for (int k = 0; k < kTileKinds; ++k) {
            auto tile = std::make_unique<TileElement>();
            tile->sprite = &sprites[static_cast<size_t>(k)];
            tile->destRect.w = tile->destRect.h = kTile;
            scene->tiles.push_back(std::move(tile));
        }
        auto anim = std::make_unique<BasicObject>();
        anim->typeName = "BasicObject";
        anim->setSprite(&sprites[kTileKinds], 0);
        // The raw pointer is taken before the move. Moving the unique_ptr leaves the object where
        // it is, so animatedTiles stays valid while tiles owns the tile.
        scene->animatedTiles.push_back(anim.get());
        scene->tiles.push_back(std::move(anim));
        int place = 0;
        for (int columns : {50, 37}) {
            RawTileMap map;
            for (int r = 0; r < 45; ++r) {
                RawTileMap::Row row;
                // place counts on across both maps. In the 50-column map the animated tile
                // therefore always falls in column 7, while in the 37-column map it wanders:
                // column 7 in row 0, column 20 in row 1 (37 + 20 = 57). Plain kinds differ between
                // neighbours, as 3 and 7 share no factor with 8; row 1, column 2 gives 13 % 8 = 5.
                for (int c = 0; c < columns; ++c, ++place) row.push_back(animated && place % 50 == 7 ? kAnimated : (r * 7 + c * 3) % kTileKinds);
                map.appendRow(row);
            }
            scene->tileMaps.addMap(map);
        }
        scene->tileMaps.setFirstStartingPoint();
        scene->tileSize[0] = scene->tileSize[1] = kTile;
        return scene;
    }

    // Every tile at its place onto the screen: the frame without a cache.
    void naiveFrame(StaticTiledScene& scene) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // The cast drops the fraction of the scroll offset, so tiles land on whole pixels.
        const int ox = static_cast<int>(scene.scrollOffset[0]) + scene.topLeft[0];
        const int oy = static_cast<int>(scene.scrollOffset[1]) + scene.topLeft[1];
        for (int j = 0; oy + j * kTile < kHeight; ++j) {
            // Runs until a tile would start past the right edge. With ox = 0 that is 80 columns;
            // with ox = -5 it is 81, the last one starting at 1275 and cut off by the screen.
            for (int i = 0; ox + i * kTile < kWidth; ++i) {
                const int position[2] = {ox + i * kTile, oy + j * kTile};
                scene.tiles[static_cast<size_t>(scene.tileMaps.getTileAt(i, j))]->draw(renderer, position);
            }
        }
    }

    // The same clear that naiveFrame does, so cached frames pay for it as well.
    void clearScreen() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }

    void animate(StaticTiledScene& scene, int frame) {
        // The cast holds because makeScene puts a BasicObject at this index, whether or not the
        // maps use it.
        auto& tile = static_cast<BasicObject&>(*scene.tiles[kAnimated]);
        // Odd and even frames get different tints, so no two successive frames look alike. The
        // field is written directly, hence the flag raised by hand.
        tile.colorTint = frame % 2 ? SDL_Color{255, 255, 255, 255} : SDL_Color{200, 255, 255, 255};
        tile.props.raise(CHANGED);
    }

    MainConfig* config = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
    std::vector<znSprite> sprites;
};

Screen& screen() {
    // Built on the first call, which each benchmark makes ahead of its timed loop, so the setup is
    // not measured.
    static Screen instance;
    return instance;
}

void BM_Naive_StaticFrame(benchmark::State& state) {
    Screen& s = screen();
    auto scene = s.makeScene<StaticTiledScene>(false);
    for (auto _ : state) s.naiveFrame(*scene);
    state.counters["tiles"] = 80 * 45;
}

void BM_Cached_StaticFrame(benchmark::State& state) {
    Screen& s = screen();
    auto scene = s.makeScene<StaticTiledScene>(false);
    // The first draw is made outside the timed loop, so that filling the cache does not count
    // towards the steady frame.
    scene->draw();
    for (auto _ : state) {
        s.clearScreen();
        scene->update(16);
        scene->draw();
    }
}

void BM_Naive_StaticAnimatedFrame(benchmark::State& state) {
    Screen& s = screen();
    auto scene = s.makeScene<StaticTiledScene>(true);
    int frame = 0;
    for (auto _ : state) {
        s.animate(*scene, ++frame);
        s.naiveFrame(*scene);
    }
}

void BM_Cached_StaticAnimatedFrame(benchmark::State& state) {
    Screen& s = screen();
    auto scene = s.makeScene<StaticTiledScene>(true);
    scene->draw();
    int frame = 0;
    for (auto _ : state) {
        s.clearScreen();
        scene->update(16);
        // The tint changes after the update and before the draw, so each timed draw meets a
        // freshly changed tile.
        s.animate(*scene, ++frame);
        scene->draw();
    }
}

void BM_Naive_ScrollingFrame(benchmark::State& state) {
    Screen& s = screen();
    auto scene = s.makeScene<ScrollableTiledScene>(false);
    scene->setVelocity(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    scene->numberOfRepeats = 1;
    for (auto _ : state) {
        // Update is timed here too, since it moves the scroll offset and the cached run pays for
        // it. At 60 px/s a 16 ms step is 0.96 px, so about one frame in 25 shows no whole-pixel
        // shift.
        scene->update(16);
        s.naiveFrame(*scene);
    }
}

void BM_Cached_ScrollingFrame(benchmark::State& state) {
    Screen& s = screen();
    auto scene = s.makeScene<ScrollableTiledScene>(false);
    scene->setVelocity(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    scene->numberOfRepeats = 1;
    scene->draw();
    for (auto _ : state) {
        s.clearScreen();
        scene->update(16);
        scene->draw();
    }
}

}  // namespace

BENCHMARK(BM_Naive_StaticFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cached_StaticFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Naive_StaticAnimatedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cached_StaticAnimatedFrame)->Unit(benchmark::kMicrosecond);
// Each pair is the horizontal and vertical velocity, read through range(0) and range(1). Keep the
// pairs the same as in the cached run below, or the two can't be compared.
BENCHMARK(BM_Naive_ScrollingFrame)->Args({-60, 0})->Args({-60, 30})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cached_ScrollingFrame)->Args({-60, 0})->Args({-60, 30})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
