#pragma once
// Process-wide registry of texture maps, sprites, hitboxes and animations,
// keyed by name. Entries keep their address while they stay registered:
// objects point at sprites, sprites at hitboxes.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ReturnCode.h"

#include "engine/media/Hitbox.h"
#include "engine/media/ImageFile.h"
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
    // Takes the animation. One already stored under the name is replaced for
    // later lookups but kept alive until the registry is emptied: objects
    // made from it still point at it.
    void addAnimSprite(const std::string& name, std::unique_ptr<znAnimSprite> animSprite);
    // Stores a hitbox made for an object that names none and returns its
    // address. It goes under the object's name unless that name is already
    // registered (by a sprite or hitbox file, say), which is never replaced;
    // then it is kept apart, with a warning.
    Hitbox* addGeneratedHitbox(const std::string& name, const Hitbox& hitbox);
    // Reports a name or a geometry already registered; stores nothing.
    void checkIfHitboxAlreadyInMap(const std::string& name, const Hitbox& hitbox);

    // The largest width or height a sprite or a drawn object may have: the
    // renderer's maximum texture size, or FALLBACK_MAX_TEXTURE_SIDE when it
    // states none (the software renderer) or there is no renderer. Sizes
    // from data files above it are refused: drawing them would allocate
    // gigabytes.
    int maxTextureSide() const;
    static constexpr int FALLBACK_MAX_TEXTURE_SIDE = ImageFile::kFallbackTextureSide;
    // The same for the current manager, quietly the fallback without one.
    static int currentMaxTextureSide();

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
    // Animations whose definition was refused (and logged) while loading: a
    // name among these is not a second mistake where it is used.
    std::set<std::string> refusedAnimSprites;
    // Animations replaced under their name, still in use by objects.
    std::vector<std::unique_ptr<znAnimSprite>> replacedAnimSprites;
    // Generated hitboxes whose object name was taken; a deque keeps their
    // addresses.
    std::deque<Hitbox> separateHitboxes;
    SDL_Renderer* renderer = nullptr;

private:
    SpriteManager();
    ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;
};
