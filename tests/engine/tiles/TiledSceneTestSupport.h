#pragma once
// Drawing fixtures of the tiled scene tests: a software renderer of the
// logical screen's size, tiles with a distinct picture each (a colour per
// tile, shaded by the pixel's place so a one-pixel slip shows), read-back
// of a scene's cached picture, and a naive reference picture that draws
// every tile at its place for the scene's current scroll state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/MainConfig.h"
#include "engine/media/znSprite.h"
#include "engine/objects/BasicObject.h"
#include "engine/objects/TileElement.h"
#include "engine/tiles/StaticTiledScene.h"

namespace tiletest {

using Pixels = std::vector<uint32_t>;

class TileScreen {
public:
    TileScreen(int width, int height) : width(width), height(height) {
        config = MainConfig::createManager();
        config->logicalSize.width = width;
        config->logicalSize.height = height;
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        reference = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, width, height);
    }
    ~TileScreen() {
        for (SDL_Texture* texture : textures_) SDL_DestroyTexture(texture);
        SDL_DestroyTexture(reference);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        MainConfig::destroyManager();
    }
    TileScreen(const TileScreen&) = delete;
    TileScreen& operator=(const TileScreen&) = delete;

    // A w x h sprite for tile `k`; `alpha` below 255 makes it translucent.
    znSprite* tileSprite(int k, int w, int h, uint8_t alpha = 255) {
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<uint8_t*>(image->pixels) + static_cast<size_t>(y) * image->pitch;
            for (int x = 0; x < w; ++x) {
                row[x * 4] = static_cast<uint8_t>(20 + 37 * k);
                row[x * 4 + 1] = static_cast<uint8_t>(x * 255 / w);
                row[x * 4 + 2] = static_cast<uint8_t>(y * 255 / h);
                row[x * 4 + 3] = alpha;
            }
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
        SDL_FreeSurface(image);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures_.push_back(texture);
        auto sprite = std::make_unique<znSprite>();
        sprite->texture = texture;
        sprite->srcRect = SDL_Rect{0, 0, w, h};
        sprites_.push_back(std::move(sprite));
        return sprites_.back().get();
    }

    static std::unique_ptr<ObjectBase> tile(znSprite* sprite) {
        auto tile = std::make_unique<TileElement>();
        tile->sprite = sprite;
        tile->destRect.w = sprite->srcRect.w;
        tile->destRect.h = sprite->srcRect.h;
        return tile;
    }
    static std::unique_ptr<ObjectBase> animatedTile(znSprite* sprite) {
        auto tile = std::make_unique<BasicObject>();
        tile->typeName = "BasicObject";
        tile->setSprite(sprite, 0);
        return tile;
    }

    Pixels readTexture(SDL_Texture* texture) const {
        Pixels pixels(static_cast<size_t>(width) * height);
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, texture);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), width * 4);
        SDL_SetRenderTarget(renderer, previous);
        return pixels;
    }
    // The scene's cached picture as it shows on the screen (a ring turned by
    // scrolling unrolled), over a transparent screen, its pixels unblended.
    Pixels picture(StaticTiledScene& scene) {
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, reference);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 128, 128, 128, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(scene.pictureTexture(), SDL_BLENDMODE_NONE);
        scene.showPicture();
        SDL_SetTextureBlendMode(scene.pictureTexture(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer, previous);
        return readTexture(reference);
    }

    // Every tile drawn once at its place: the bands of maps from the draw
    // origin, rows from the first visible one, as far as the limits and the
    // repeat count allow.
    Pixels naive(StaticTiledScene& scene) {
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, reference);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 128, 128, 128, 0);
        SDL_RenderClear(renderer);
        const int tw = scene.tileSize[0], th = scene.tileSize[1];
        const int ox = static_cast<int>(scene.scrollOffset[0]) + scene.topLeft[0];
        const int oy = static_cast<int>(scene.scrollOffset[1]) + scene.topLeft[1];
        const int rows = static_cast<int>(scene.tileMaps.rowCount());
        const int bandRows = rows - scene.tileMaps.firstRow + (scene.numberOfRepeats > 0 ? scene.numberOfRepeats : 0) * rows;
        for (int j = 0; j < bandRows && oy + j * th < scene.bottomRight[1]; ++j) {
            for (int i = 0; ox + i * tw < scene.bottomRight[0]; ++i) {
                const int number = scene.tileMaps.getTileAt(i, j);
                const int position[2] = {ox + i * tw, oy + j * th};
                scene.tiles[static_cast<size_t>(number)]->draw(renderer, position);
            }
        }
        SDL_SetRenderTarget(renderer, previous);
        return readTexture(reference);
    }

    // "" when equal, else where and how the first differing pixel differs.
    std::string difference(const Pixels& actual, const Pixels& expected) const {
        for (size_t i = 0; i < actual.size(); ++i) {
            if (actual[i] == expected[i]) continue;
            size_t count = 0;
            for (size_t k = i; k < actual.size(); ++k) count += actual[k] != expected[k];
            std::ostringstream out;
            out << count << " pixels differ, first at (" << i % width << ", " << i / width << "): 0x" << std::hex << actual[i]
                << " instead of 0x" << expected[i];
            return out.str();
        }
        return "";
    }

    int width, height;
    MainConfig* config = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* reference = nullptr;

private:
    std::vector<SDL_Texture*> textures_;
    std::vector<std::unique_ptr<znSprite>> sprites_;
};

inline RawTileMap map(const std::vector<std::vector<int32_t>>& rows) {
    RawTileMap result;
    for (const auto& row : rows) result.appendRow(row);
    return result;
}

}  // namespace tiletest
