#pragma once
// Small drawing fixtures for the object tests: a software renderer on a
// memory surface and textures made of known pixels.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/INIReader.h"
#include "engine/media/znSprite.h"

namespace objtest {

class Screen {
public:
    explicit Screen(int w = 16, int h = 16) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        clear();
    }
    ~Screen() {
        for (SDL_Texture* texture : textures_) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void clear() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }

    SDL_Color pixel(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        return SDL_Color{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }

    // A w x h texture, unblended so read-back shows exactly what was drawn;
    // colours are given row by row. The screen destroys it.
    SDL_Texture* texture(int w, int h, const std::vector<SDL_Color>& colors) {
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<uint8_t*>(image->pixels) + static_cast<size_t>(y) * image->pitch;
            for (int x = 0; x < w; ++x) {
                const SDL_Color c = colors[static_cast<size_t>(y * w + x) % colors.size()];
                row[x * 4] = c.r;
                row[x * 4 + 1] = c.g;
                row[x * 4 + 2] = c.b;
                row[x * 4 + 3] = c.a;
            }
        }
        SDL_Texture* result = SDL_CreateTextureFromSurface(renderer, image);
        SDL_FreeSurface(image);
        SDL_SetTextureBlendMode(result, SDL_BLENDMODE_NONE);
        textures_.push_back(result);
        return result;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

private:
    std::vector<SDL_Texture*> textures_;
};

// A sprite over the whole texture (which it does not own).
inline znSprite makeSprite(SDL_Texture* texture, int w, int h, Hitbox* hitbox = nullptr) {
    znSprite sprite;
    sprite.texture = texture;
    sprite.srcRect = SDL_Rect{0, 0, w, h};
    sprite.hitbox = hitbox;
    return sprite;
}

// A reader whose only section, "Obj", holds the given lines and is selected.
inline std::unique_ptr<INIReader> section(const std::string& lines) {
    auto reader = INIReader::fromText("test.objects", "[Obj]\n" + lines);
    reader->setSection(1, "Obj");
    return reader;
}

inline bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace objtest
