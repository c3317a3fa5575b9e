#pragma once
// Process-wide registry of texture maps, sprites, hitboxes and animations,
// keyed by name. Entries keep their address while they stay registered:
// objects point at sprites, sprites at hitboxes.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/ReturnCode.h"

#include "engine/media/Hitbox.h"
#include "engine/media/znAnimSprite.h"
#include "engine/media/znSprite.h"
#include "engine/media/znTexture.h"

class SpriteManager {
public:
    // Replaces an existing instance, with a warning.
    static SpriteManager* createManager();
    static SpriteManager* getInstance();
    static void destroyManager();

    // Takes the renderer and empties every registry. 4 without a renderer.
    ReturnCode initialize(SDL_Renderer* renderer);

    // Stores a copy under the name; a name already present is overwritten.
    void addSprite(const std::string& name, const znSprite& sprite);
    // Takes the animation; one already stored under the name is deleted.
    void addAnimSprite(const std::string& name, std::unique_ptr<znAnimSprite> animSprite);
    // Reports a name or a geometry already registered; stores nothing.
    void checkIfHitboxAlreadyInMap(const std::string& name, const Hitbox& hitbox);

    znTexture* getTextureMap(const std::string& name);
    znSprite* getSprite(const std::string& name);
    znAnimSprite* getAnimSprite(const std::string& name);
    Hitbox* getHitboxRef(const std::string& name);

    // 0 drops the non-permanent texture maps, 1 drops them all.
    void destroyAllTextures(uint8_t type);

    // Keyed by the resolved image path.
    std::map<std::string, znTexture> textureMaps;
    std::map<std::string, znSprite> sprites;
    std::map<std::string, Hitbox> hitboxes;
    std::map<std::string, std::unique_ptr<znAnimSprite>> animSprites;
    SDL_Renderer* renderer = nullptr;

private:
    SpriteManager();
    ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;
};
