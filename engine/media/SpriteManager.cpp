/*
 * Holds the one manager instance and the name lookups behind it. Sprites refer to textures inside
 * the texture maps, and animations hold plain pointers to sprites, so teardown runs from the
 * dependants down to the textures. Lookups hand out addresses of stored entries, or log and return
 * null for an unknown name. Because objects keep those addresses, adding under a taken name
 * overwrites a sprite in place, sets an old animation aside and stores a generated hitbox
 * elsewhere. A renderer has to be given through initialize before its texture limit can be asked
 * for.
 */
#include "engine/media/SpriteManager.h"

#include "engine/core/Log.h"
#include "engine/media/ImageFile.h"

namespace {
SpriteManager* instance = nullptr;
}

SpriteManager* SpriteManager::createManager() {
    // A second call deletes the first manager, so pointers obtained from it or from its registries
    // are dead afterwards.
    if (instance) {
        logMessage(LOG_WARNING, "SpriteManager::createManager", "SpriteManager was already instantinated.");
        delete instance;
        instance = nullptr;
    }
    instance = new SpriteManager();
    return instance;
}

// Null before createManager and again after destroyManager; each such call logs an error, so
// callers that can run without a manager test the pointer.
SpriteManager* SpriteManager::getInstance() {
    if (!instance) logMessage(LOG_ERROR, "SpriteManager::getInstance", "Not yet created!");
    return instance;
}

void SpriteManager::destroyManager() {
    logMessage(LOG_TRACE, "SpriteManager::destroyManager", "Destroying SpriteManager...");
    if (!instance) {
        logMessage(LOG_ERROR, "SpriteManager::destroyManager", "SpriteManager instance is NULL, but how?");
        return;
    }
    delete instance;
    instance = nullptr;
    logMessage(LOG_TRACE, "SpriteManager::destroyManager", "SpriteManager destroyed.");
}

SpriteManager::SpriteManager() { logMessage(LOG_TRACE, "SpriteManager::SpriteManager", "Texture Manager created."); }

SpriteManager::~SpriteManager() {
    // Animations go before the sprites their lists point to.
    animSprites.clear();
    replacedAnimSprites.clear();
    logMessage(LOG_TRACE, "SpriteManager::~SpriteManager", "Texture Manager destroyed.");
    // Sprites refer to the texture maps' textures, so they go first.
    sprites.clear();
    hitboxes.clear();
    textureMaps.clear();
}

// A null renderer returns before anything is touched, so the earlier renderer and contents stay in
// use.
ReturnCode SpriteManager::initialize(SDL_Renderer* renderer_) {
    if (!renderer_) {
        logMessage(LOG_ERROR, "SpriteManager::initialize", "Incoming renderer is NULL. Returning with error.");
        return rc::NO_RENDERER;
    }
    renderer = renderer_;
    sprites.clear();
    hitboxes.clear();
    separateHitboxes.clear();
    animSprites.clear();
    replacedAnimSprites.clear();
    // Type 1 drops permanent maps as well, and comes last because the sprites cleared above refer
    // to these textures.
    destroyAllTextures(1);
    return rc::OK;
}

void SpriteManager::addSprite(const std::string& name, const znSprite& sprite) {
    auto found = sprites.find(name);
    if (found != sprites.end()) {
        logMessage(LOG_WARNING, "SpriteManager::addSprite", "Sprite already loaded: %s", name.c_str());
    } else {
        // The empty sprite only creates the map node; both paths then assign into it, so on a
        // repeated name pointers already handed out stay valid and see the new contents.
        found = sprites.emplace(name, znSprite()).first;
    }
    // The copy never owns the texture: it belongs to its texture map.
    found->second = sprite;
}

void SpriteManager::addAnimSprite(const std::string& name, std::unique_ptr<znAnimSprite> animSprite) {
    auto found = animSprites.find(name);
    if (found != animSprites.end()) {
        logMessage(LOG_WARNING, "SpriteManager::addAnimSprite", "Anim already loaded: %s", name.c_str());
        // Prototypes and their instances may play the old one; deleting it
        // here would leave them pointing at freed frames.
        if (found->second) replacedAnimSprites.push_back(std::move(found->second));
        found->second = std::move(animSprite);
        return;
    }
    animSprites.emplace(name, std::move(animSprite));
}

void SpriteManager::checkIfHitboxAlreadyInMap(const std::string& name, const Hitbox& hitbox) {
    if (hitboxes.count(name) != 0) {
        logMessage(LOG_ERROR, "SpriteManager::checkIfHitboxAlreadyInMap",
                   "Hitbox already loaded, will be overwritten: %s", name.c_str());
    }
    // Compares geometry with every stored hitbox and stops at the first match, so one call reports
    // at most one twin.
    for (const auto& [existingName, existing] : hitboxes) {
        if (existing == hitbox) {
            logMessage(LOG_MINOR_WARNING, "SpriteManager::checkIfHitboxAlreadyInMap",
                       "%s is already in the list with name: %s", name.c_str(), existingName.c_str());
            break;
        }
    }
}

Hitbox* SpriteManager::addGeneratedHitbox(const std::string& name, const Hitbox& hitbox) {
    auto found = hitboxes.find(name);
    if (found == hitboxes.end()) {
        // The name is known to be free here, so this call can only report equal geometry under
        // another name.
        checkIfHitboxAlreadyInMap(name, hitbox);
        Hitbox& stored = hitboxes[name];
        stored = hitbox;
        // Map nodes do not move when others are inserted, so the caller may keep this address
        // until the entry is erased or the map cleared.
        return &stored;
    }
    logMessage(LOG_WARNING, "SpriteManager::addGeneratedHitbox",
               "Hitbox name already registered, the generated one is kept apart: %s", name.c_str());
    separateHitboxes.push_back(hitbox);
    return &separateHitboxes.back();
}

int SpriteManager::maxTextureSide() const { return ImageFile::largestTextureSide(renderer, FALLBACK_MAX_TEXTURE_SIDE); }

int SpriteManager::currentMaxTextureSide() { return instance ? instance->maxTextureSide() : FALLBACK_MAX_TEXTURE_SIDE; }

znTexture* SpriteManager::getTextureMap(const std::string& name) {
    auto found = textureMaps.find(name);
    if (found == textureMaps.end()) {
        logMessage(LOG_ERROR, "SpriteManager::getTextureMap", "Couldn't find texture Map: %s", name.c_str());
        return nullptr;
    }
    return &found->second;
}

znSprite* SpriteManager::getSprite(const std::string& name) {
    auto found = sprites.find(name);
    if (found == sprites.end()) {
        logMessage(LOG_ERROR, "SpriteManager::getSprite", "Sprite not found: %s", name.c_str());
        return nullptr;
    }
    return &found->second;
}

znAnimSprite* SpriteManager::getAnimSprite(const std::string& name) {
    auto found = animSprites.find(name);
    if (found == animSprites.end()) {
        // A refused animation was already logged as it loaded, so its later lookups are only minor
        // warnings; an unknown name is an error.
        logMessage(refusedAnimSprites.count(name) ? LOG_MINOR_WARNING : LOG_ERROR, "SpriteManager::getAnimSprite",
                   "AnimSprite not found: %s", name.c_str());
        return nullptr;
    }
    return found->second.get();
}

Hitbox* SpriteManager::getHitboxRef(const std::string& name) {
    auto found = hitboxes.find(name);
    if (found == hitboxes.end()) {
        logMessage(LOG_ERROR, "SpriteManager::getHitboxRef", "No Hitbox found with name: %s", name.c_str());
        return nullptr;
    }
    return &found->second;
}

void SpriteManager::destroyAllTextures(uint8_t type) {
    if (type == 0) {
        // Only maps with a permanence of exactly 1 survive. Sprites are not touched here, so none
        // that is still used may refer to a dropped map.
        std::erase_if(textureMaps, [](const auto& entry) { return entry.second.permanence != 1; });
    } else if (type == 1) {
        textureMaps.clear();
    } else {
        logMessage(LOG_ERROR, "SpriteManager::destroyAllTextures", "Invalid type: %d", type);
    }
}
